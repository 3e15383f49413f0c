// What the threads of one preview playback share: the decoded pictures waiting to be shown and
// the requests of the owner thread (stop, pause, seek). Everything here is guarded by `mutex`;
// `changed` is notified whenever any of it changes.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "media/engine/FFmpeg.h"

// A decoded picture (as stored, not yet turned upright) or, with `last` set, the end of the
// pictures.
struct QueuedPicture {
    FramePtr frame;
    int64_t timeUs = 0;
    int serial = 0;
    bool last = false;
};

struct PlayerSession {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QueuedPicture> pictures;
    bool stop = false; // the threads end
    bool paused = false;
    bool ended = false;           // played to the end; the threads idle until stopped
    int serial = 0;               // bumped by every seek: pictures and sound of older serials are stale
    int64_t seekTarget = -1;      // a seek the reader has yet to make
    bool showWhilePaused = false; // the first picture after a seek is shown even while paused
    // The clock stands still until the first picture after opening or a seek is ready, so that
    // the time it takes to decode and draw does not make the pictures after it late.
    bool clockHeld = false;
    int64_t soundEndUs = 0; // the end of the last sound decoded
};
