// Runs the per-frame hook on a thread of its own, so that the hook draws picture n while the
// stream's worker encodes picture n − 1 and decodes picture n + 1. One picture is drawn at a time,
// always on the same thread (one drawing thread at a time, and an effect pass keeps its state from
// one picture to the next), and pictures come back in the order they were handed over. The stage
// is used from one thread (the stream's worker); its thread is started by that one, so it has the
// worker's nice level.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "media/engine/HookBridge.h"

class DrawingStage {
public:
    explicit DrawingStage(HookBridge& bridge) : bridge_(bridge) {}
    ~DrawingStage(); // lets the picture being drawn finish, then ends the thread
    DrawingStage(const DrawingStage&) = delete;
    DrawingStage& operator=(const DrawingStage&) = delete;

    // Hands `frame` over to be drawn at `timeUs`. Take the previous picture first: Busy() is false.
    void Draw(FramePtr frame, int64_t timeUs);
    // A picture has been handed over and not yet taken.
    bool Busy() const { return handedOver_; }
    // Waits for the picture handed over and returns it as drawn (the drawn bitmap itself when its
    // format cannot be written in part); nullptr with `error` set when drawing failed.
    FramePtr Take(std::string* error);

private:
    void Loop();
    // Draws on `picture` (replaced by the drawn bitmap where that goes on instead); the reason
    // when it failed, else empty.
    std::string Drawn(FramePtr& picture, int64_t timeUs);

    HookBridge& bridge_;
    std::thread thread_;
    bool handedOver_ = false; // the worker's own view; the rest is shared under mutex_
    std::mutex mutex_;
    std::condition_variable changed_;
    FramePtr picture_;     // the picture handed over, then the picture drawn
    int64_t timeUs_ = 0;   // of picture_
    bool waiting_ = false; // picture_ waits to be drawn
    bool drawn_ = false;   // picture_ is drawn (or failed, with error_ set)
    bool ending_ = false;
    std::string error_;
};
