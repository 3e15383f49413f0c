// The completion sound: a wave file queued on an SDL audio device of its own, played while the
// program goes on. Main thread.
#pragma once

#include <SDL.h>

#include "media/MediaEngine.h"

class WaveSound final : public TWaveSound {
public:
    WaveSound() = default;
    ~WaveSound() override;
    WaveSound(const WaveSound&) = delete;
    WaveSound& operator=(const WaveSound&) = delete;

    bool Play(const QString& waveFile) override;

private:
    void Close();

    SDL_AudioDeviceID device_ = 0;
    bool audioInitialised_ = false;
};
