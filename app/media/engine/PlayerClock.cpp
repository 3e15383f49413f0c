/*
 * Keeps an anchor pair (a media time and the wall time it held) and derives the present media time
 * from the wall time since, all under one mutex.
 */
#include "media/engine/PlayerClock.h"

int64_t PlayerClock::NowLocked() const {
    if (paused_) {
        // While paused the anchor itself is the time.
        return anchorMediaUs_;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Wall::now() - anchorWall_);
    // Example: anchored at 5000000 µs two seconds ago, the clock reads 7000000.
    return anchorMediaUs_ + elapsed.count();
}

int64_t PlayerClock::Now() const {
    std::lock_guard lock(mutex_);
    return NowLocked();
}

void PlayerClock::Set(int64_t mediaUs) {
    std::lock_guard lock(mutex_);
    anchorMediaUs_ = mediaUs;
    anchorWall_ = Wall::now();
}

void PlayerClock::Sync(int64_t mediaUs) {
    std::lock_guard lock(mutex_);
    if (!paused_) {
        anchorMediaUs_ = mediaUs;
        anchorWall_ = Wall::now();
    }
}

void PlayerClock::Pause() {
    std::lock_guard lock(mutex_);
    if (!paused_) {
        // Folds the elapsed time into the anchor so Resume continues from here.
        anchorMediaUs_ = NowLocked();
        paused_ = true;
    }
}

void PlayerClock::Resume() {
    std::lock_guard lock(mutex_);
    if (paused_) {
        // Only the wall anchor moves, so paused time is not counted.
        anchorWall_ = Wall::now();
        paused_ = false;
    }
}

bool PlayerClock::Paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}
