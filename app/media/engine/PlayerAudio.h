// The preview player's sound: decoded sound converted to the device's format, queued, and played
// through an SDL audio device whose callback corrects the presentation clock with the time of the
// samples it plays. Without a device (none present, or SDL's audio cannot start) Open fails and
// the player runs on the wall clock alone.
//
// Threads: Open, Close, SetPaused on the player's owner thread; Push on the reader thread; the
// device callback on SDL's audio thread; the rest on any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include <SDL.h>

#include "media/engine/FFmpeg.h"
#include "media/engine/PlayerClock.h"

struct SwrContext;

class PlayerAudio {
public:
    explicit PlayerAudio(PlayerClock& clock) : clock_(clock) {}
    ~PlayerAudio();
    PlayerAudio(const PlayerAudio&) = delete;
    PlayerAudio& operator=(const PlayerAudio&) = delete;

    // Opens a device for sound like `stream`'s, paused; false when there is none.
    bool Open(const AVCodecParameters* stream);
    void Close();
    bool IsOpen() const { return device_ != 0; }
    void SetPaused(bool paused);

    // Queues a decoded frame whose first sample is at `timeUs`; samples before `skipBeforeUs`
    // are left out. Dropped when `serial` is older than the last Flush.
    void Push(const AVFrame* frame, int64_t timeUs, int64_t skipBeforeUs, int serial);
    // Forgets the queued sound; pushes for serials before `serial` are dropped from now on.
    void Flush(int serial);
    // Microseconds of sound queued and not yet handed to the device.
    int64_t BufferedUs() const;

    // 0 … 240 (as recorded), linear.
    void SetVolume(int volume) { volume_ = volume; }
    void SetMute(bool mute) { mute_ = mute; }

private:
    struct Chunk {
        std::vector<uint8_t> samples;
        size_t used = 0;
        int64_t timeUs = 0; // of the first sample
    };

    static void FillCallback(void* self, Uint8* stream, int length);
    void Fill(uint8_t* stream, int length);
    // Copies queued samples into `stream`; returns the bytes copied and the time of the first.
    int TakeQueued(uint8_t* stream, int length, int64_t* firstTimeUs);
    void ApplyGain(uint8_t* stream, int length) const;
    bool Convert(const AVFrame* frame, std::vector<uint8_t>* samples);
    int64_t BytesToUs(int64_t bytes) const;

    PlayerClock& clock_;
    SDL_AudioDeviceID device_ = 0;
    bool sdlStarted_ = false;
    SDL_AudioSpec spec_{};
    int bytesPerFrame_ = 0;       // one sample of every channel
    int64_t deviceLatencyUs_ = 0; // what the device holds ahead of what it plays

    SwrContext* resampler_ = nullptr; // reader thread
    int resamplerRate_ = 0;
    int resamplerFormat_ = -1;
    AVChannelLayout resamplerLayout_{};

    mutable std::mutex mutex_;
    std::deque<Chunk> queue_;
    int64_t queuedBytes_ = 0;
    int serial_ = 0;

    std::atomic<int> volume_{240};
    std::atomic<bool> mute_{false};
};
