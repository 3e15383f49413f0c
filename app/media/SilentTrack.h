// The silent sound track written for a video that has none, so that every output gets audio of
// the video's length (WriteSilentTrack): 16-bit stereo samples at 44.1 kHz, all of value 1, from a
// PCM source read through the "waveinput" input format.
#pragma once

#include <atomic>
#include <memory>

#include "media/MediaEngine.h"

// Owns a second encoder and the PCM source. Main thread; the samples are produced on the
// encoder's worker thread.
class TSilentTrackWriter {
public:
    explicit TSilentTrackWriter(TMediaEngine& engine);
    ~TSilentTrackWriter();

    // Starts writing `seconds` (a decimal text such as "12.5") of samples into `path`. False when
    // the task cannot be set up; then nothing is written and Busy() stays false.
    bool WriteSilentTrack(const QString& path, const QString& seconds);
    // SilentTrackBusy: true from a successful start until the encoder's end-of-run event.
    bool Busy() const { return busy_; }
    QString LastErrorText() const { return encoder_->LastErrorText(); }

    // Packets handed out before the source reports the end of its data.
    static constexpr int kMaxPackets = 550000;

private:
    int ReadWaveData(uint8_t* data, int size);

    std::unique_ptr<TWaveInputAdapter> source_;
    std::unique_ptr<TFFEncoder> encoder_;
    std::atomic<int> packetsRequested_{0};
    bool busy_ = false;
};
