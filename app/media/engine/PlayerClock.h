// The preview player's presentation clock: the media time (microseconds) that should be on screen
// now. It runs on the wall clock between corrections; the sound output corrects it with the time
// of the samples it hands to the device, so that while sound plays the sound leads. Any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

class PlayerClock {
public:
    // The media time now.
    int64_t Now() const;
    // Moves the clock to `mediaUs` (paused or running as it was).
    void Set(int64_t mediaUs);
    // Corrects a running clock from the sound output; ignored while paused, so that sound still
    // queued when the user pauses cannot move the picture.
    void Sync(int64_t mediaUs);
    void Pause();
    void Resume();
    bool Paused() const;

private:
    using Wall = std::chrono::steady_clock;
    int64_t NowLocked() const;

    mutable std::mutex mutex_;
    int64_t anchorMediaUs_ = 0;
    Wall::time_point anchorWall_ = Wall::now();
    bool paused_ = true;
};
