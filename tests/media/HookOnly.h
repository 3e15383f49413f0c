// A task control that only calls a hook: never stopped, never paused, progress ignored. For tests
// of the code that hands pictures to the per-frame hook.
#pragma once

#include <functional>
#include <utility>

#include "media/engine/HookBridge.h"

class HookOnly final : public TaskControl {
public:
    explicit HookOnly(std::function<void(THookInfo&)> hook) : hook_(std::move(hook)) {}
    bool StopRequested() override { return false; }
    void WaitWhilePaused() override {}
    void Progress(int64_t, int64_t) override {}
    bool HookAttached() override { return true; }
    void CallHook(THookInfo& info) override { hook_(info); }

private:
    std::function<void(THookInfo&)> hook_;
};
