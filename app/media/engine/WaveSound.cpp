/*
 * Plays a wave file through SDL without blocking. The audio subsystem starts on the first Play and
 * is shut down by the destructor. Each Play loads the whole file, opens a fresh device in the
 * file's format, queues the samples and starts it, and Close frees that device.
 */
#include "media/engine/WaveSound.h"

#include <QFile>

WaveSound::~WaveSound() {
    Close();
    if (audioInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool WaveSound::Play(const QString& waveFile) {
    if (!audioInitialised_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return false;
        }
        audioInitialised_ = true;
    }
    SDL_AudioSpec format{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // A file that fails to load leaves the sound already playing untouched, since Close comes only
    // after this.
    if (SDL_LoadWAV(QFile::encodeName(waveFile).constData(), &format, &samples, &length) == nullptr) {
        return false;
    }
    Close(); // the previous sound, if still playing, gives way
    device_ = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    // The device keeps its own copy of queued samples.
    const bool queued = device_ != 0 && SDL_QueueAudio(device_, samples, length) == 0;
    SDL_FreeWAV(samples);
    if (!queued) {
        // Closes a device that opened but could not queue, so device_ is 0 again.
        Close();
        return false;
    }
    // SDL opens devices paused; unpausing starts playback, which goes on after Play returns.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void WaveSound::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}
