/*
 * Runs drawing on pictures on a thread of its own, one picture at a time. Draw hands a picture
 * over and starts the thread on first use. Loop applies bridge_ to the picture outside the lock,
 * and Take blocks until that picture comes back with any error. Calls go Draw, then Take, with
 * waiting_, drawn_ and ending_ under mutex_ and changed_ carrying each hand-over.
 */
#include "media/engine/DrawingStage.h"

#include <exception>

DrawingStage::~DrawingStage() {
    // The thread exists only after a first Draw.
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void DrawingStage::Draw(FramePtr frame, int64_t timeUs) {
    if (!thread_.joinable()) {
        thread_ = std::thread(&DrawingStage::Loop, this);
    }
    {
        std::lock_guard lock(mutex_);
        picture_ = std::move(frame);
        timeUs_ = timeUs;
        waiting_ = true;
        drawn_ = false;
    }
    handedOver_ = true;
    changed_.notify_all();
}

FramePtr DrawingStage::Take(std::string* error) {
    std::unique_lock lock(mutex_);
    // Blocks until Loop has finished the picture and set drawn_.
    changed_.wait(lock, [this] { return drawn_; });
    handedOver_ = false;
    drawn_ = false;
    // On failure the picture is dropped: the caller gets an empty frame and the error text.
    if (!error_.empty()) {
        *error = std::move(error_);
        error_.clear();
        picture_.reset();
    }
    return std::move(picture_);
}

std::string DrawingStage::Drawn(FramePtr& picture, int64_t timeUs) {
    std::string error;
    FramePtr replacement;
    try {
        if (!bridge_.Apply(picture.get(), timeUs, replacement, &error)) {
            // A false result without a message still gets an error text, so Take can tell it from
            // success.
            return error.empty() ? "cannot draw on the picture" : error;
        }
    } catch (const std::exception& failure) {
        // On the worker this ended the task with the reason; it must not end the program here.
        return std::string("drawing failed: ") + failure.what();
    }
    if (replacement != nullptr) {
        // The replacement keeps the original's timestamp and pixel shape.
        replacement->pts = picture->pts;
        replacement->sample_aspect_ratio = picture->sample_aspect_ratio;
        picture = std::move(replacement);
    }
    return {};
}

void DrawingStage::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || ending_; });
        // ending_ is checked first, so a picture still waiting is not drawn at shutdown.
        if (ending_) {
            return; // the stream is done with it
        }
        waiting_ = false;
        FramePtr picture = std::move(picture_);
        const int64_t timeUs = timeUs_;
        // The lock is released while drawing, so Draw, Take and the destructor are not held up by
        // it.
        lock.unlock();
        std::string error = Drawn(picture, timeUs);
        lock.lock();
        picture_ = std::move(picture);
        error_ = std::move(error);
        drawn_ = true;
        changed_.notify_all();
    }
}
