// The PCM sources behind "-f waveinput": each registers under a small serial number, which is the
// file name a task's input gives to reach it. A task holds its source through a shared pointer,
// so a source destroyed by its owner mid-run simply ends the data.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "media/MediaEngine.h"

// The part of a source the encoder's worker reads. Thread-safe.
class WaveSource {
public:
    // Fills `size` bytes; returns the bytes filled, or -1 at the end of the data (also once the
    // owner has gone or set no handler).
    int Read(uint8_t* data, int size);
    void SetHandler(std::function<int(uint8_t*, int)> handler);
    void Detach();

private:
    std::mutex mutex_;
    std::function<int(uint8_t*, int)> handler_;
};

class WaveInputAdapter final : public TWaveInputAdapter {
public:
    WaveInputAdapter();
    ~WaveInputAdapter() override;
    QString Identity() const override { return QString::number(identity_); }
    void SetOnReadWaveData(std::function<int(uint8_t*, int)> handler) override;

private:
    long long identity_;
    std::shared_ptr<WaveSource> source_;
};

// The source registered under `identity`, or nullptr.
std::shared_ptr<WaveSource> FindWaveSource(const std::string& identity);
