// What a running conversion asks of the encoder that runs it: stop and pause requests, progress,
// and the per-frame hook. Called on the worker thread.
#pragma once

#include <cstdint>

#include "media/MediaTypes.h"

class TaskControl {
public:
    virtual ~TaskControl() = default;
    virtual bool StopRequested() = 0;
    // Returns at once unless the run is paused; then when it is resumed or stopped.
    virtual void WaitWhilePaused() = 0;
    virtual void Progress(int64_t doneUs, int64_t totalUs) = 0;
    virtual bool HookAttached() = 0;
    // Calls the hook (if still attached) under the encoder's lock.
    virtual void CallHook(THookInfo& info) = 0;
};
