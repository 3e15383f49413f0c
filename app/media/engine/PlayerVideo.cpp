/*
 * Runs the video thread's loop. Next takes the front picture of the current seek serial from the
 * session queue under session.mutex. Render makes it upright, converts it and lets the hook draw.
 * WaitUntil sleeps until the clock reaches the picture's time, and Present hands it to the surface
 * and keeps it for CurrentPicture. The first picture of each serial releases a held clock and
 * starts the sound. A picture marked last makes the thread wait out the final picture and the
 * sound, then report the end.
 */
#include "media/engine/PlayerVideo.h"

#include <chrono>

namespace {

// Position reports are throttled to one per 200 ms of steady time, except the one WaitForEnd
// always sends.
constexpr int64_t kPositionIntervalMs = 200;
// The longest the video thread sleeps before it looks at the clock again (the sound may move it).
constexpr int64_t kLongestWaitUs = 20000;

// Only plane 0 is viewed, with its own stride (linesize[0]), which fits the packed B,G,R(,A)
// bitmaps the converter makes.
TFastBMP ViewOf(AVFrame* bitmap, int bytesPerPixel) {
    return TFastBMP::View(bitmap->data[0], bitmap->width, bitmap->height, bytesPerPixel, bitmap->linesize[0]);
}

// Uses the steady clock so that changes to the wall clock cannot stall or burst the position
// reports.
int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

PlayerVideo::PlayerVideo(PlayerSession& session, PlayerClock& clock, TPlayerSurface& surface, Host& host,
                         Setup setup)
    : session_(session), clock_(clock), surface_(surface), host_(host), setup_(setup),
      shownPictures_(setup.orientation, setup.timeBase, setup.colourTags) {}

void PlayerVideo::Run() {
    QueuedPicture picture;
    bool showNow = false;
    while (Next(&picture, &showNow)) {
        // If no picture of this serial was shown, the clock may still be held. It is let run from
        // its current time so that WaitForEnd can see it reach the end.
        if (picture.last) {
            ReleaseClock(clock_.Now(), picture.serial);
            WaitForEnd(picture.serial);
            continue;
        }
        // The first picture after opening or seeking is always shown; later ones the clock has
        // already passed are dropped so that the picture keeps up with the sound.
        const bool first = picture.serial != shownSerial_;
        // For example, with the clock at 1,100,000 µs and a 40 ms interval, a picture at 1,000,000
        // µs is late by more than one interval (1,100,000 > 1,040,000) and is dropped.
        if (!first && !showNow && clock_.Now() > picture.timeUs + setup_.frameIntervalUs) {
            ++dropped_;
            continue;
        }
        FramePtr bitmap = Render(picture);
        if (bitmap == nullptr) {
            ++dropped_;
            continue;
        }
        // showNow is a picture shown while paused: the clock jumps to it but stays stopped.
        if (showNow) {
            clock_.Set(picture.timeUs); // paused at the picture shown
        } else if (first) {
            ReleaseClock(picture.timeUs, picture.serial);
        }
        // A false wait means a stop or a newer seek, so the rendered picture is thrown away and
        // Next discards the stale rest of the queue.
        if (!showNow && !WaitUntil(picture.timeUs, picture.serial)) {
            continue;
        }
        shownSerial_ = picture.serial;
        Present(std::move(bitmap), picture.timeUs);
    }
    {
        // The bitmap is released under the lock so that CurrentPicture afterwards reports that no
        // picture is on screen.
        std::lock_guard lock(pictureMutex_);
        onScreen_.reset();
    }
    surface_.Clear();
}

bool PlayerVideo::Next(QueuedPicture* picture, bool* showNow) {
    std::unique_lock lock(session_.mutex);
    while (true) {
        if (session_.stop) {
            return false;
        }
        std::deque<QueuedPicture>& queue = session_.pictures;
        // Pictures left from an earlier seek are removed here, so only the current serial is ever
        // handed out.
        while (!queue.empty() && queue.front().serial != session_.serial) {
            queue.pop_front();
        }
        // While paused, a picture goes out only when showWhilePaused asks for one, and that flag
        // is cleared, so each request shows exactly one picture.
        const bool mayShow = !session_.paused || session_.showWhilePaused;
        if (!session_.ended && !queue.empty() && mayShow) {
            *showNow = session_.paused;
            session_.showWhilePaused = false;
            *picture = std::move(queue.front());
            queue.pop_front();
            session_.changed.notify_all(); // room for the reader
            return true;
        }
        // Stop, seek, pause and new pictures all wake this through session.changed.
        session_.changed.wait(lock);
    }
}

FramePtr PlayerVideo::Render(QueuedPicture& picture) {
    FramePtr prepared;
    std::string error;
    // prepared owns the upright picture when one is made. frame may point into it, so it must live
    // until the conversion below.
    AVFrame* frame = shownPictures_.Show(picture.frame.get(), prepared, &error);
    if (frame == nullptr) {
        return nullptr;
    }
    const int bytesPerPixel = host_.HookBytesPerPixel();
    const OverlayHook::Outcome outcome = overlay_.Apply(
        frame, picture.timeUs, [this](THookInfo& info) { host_.CallHook(info); }, &error);
    if (outcome == OverlayHook::Outcome::Failed) {
        return nullptr;
    }
    FramePtr bitmap = converter_.ToBitmapFrame(frame, bytesPerPixel);
    // Laid means the overlay already drew the hook's layers onto the Y,U,V picture, so the hook is
    // not called a second time on the bitmap.
    if (bitmap == nullptr || outcome == OverlayHook::Outcome::Laid) {
        return bitmap;
    }
    THookInfo info;
    info.HookFrame = ViewOf(bitmap.get(), bytesPerPixel);
    info.HookTime = picture.timeUs;
    host_.CallHook(info);
    overlay_.NoteAnswer(info);
    return bitmap;
}

bool PlayerVideo::WaitUntil(int64_t timeUs, int serial) {
    std::unique_lock lock(session_.mutex);
    while (true) {
        if (session_.stop || session_.serial != serial) {
            return false;
        }
        const int64_t remainingUs = timeUs - clock_.Now();
        if (remainingUs <= 0) {
            return true;
        }
        // Each sleep is capped at 20 ms. With 150 ms left, the thread wakes about eight times and
        // re-reads the clock each time, or sooner when notified.
        session_.changed.wait_for(lock, std::chrono::microseconds(std::min(remainingUs, kLongestWaitUs)));
    }
}

void PlayerVideo::Present(FramePtr bitmap, int64_t timeUs) {
    // Bitmaps are either BGRA or 3-byte B,G,R. The surface takes 4 bytes, so 3-byte pictures are
    // widened first.
    const int bytesPerPixel = bitmap->format == AV_PIX_FMT_BGRA ? 4 : 3;
    const TFastBMP view = ViewOf(bitmap.get(), bytesPerPixel);
    const TPlayerSurface::TLayout layout = host_.CurrentLayout();
    if (bytesPerPixel == 4) {
        surface_.Present(view, layout);
    } else {
        surface_.Present(view.Converted(4), layout);
    }
    {
        std::lock_guard lock(pictureMutex_);
        onScreen_ = std::move(bitmap);
        onScreenBytesPerPixel_ = bytesPerPixel;
    }
    ++shown_;
    lastShownUs_ = timeUs;
    const int64_t now = SteadyMs();
    if (now - lastPositionReport_ >= kPositionIntervalMs) {
        lastPositionReport_ = now;
        host_.ReportPosition(setup_.run, timeUs);
    }
}

void PlayerVideo::ReleaseClock(int64_t timeUs, int serial) {
    std::lock_guard lock(session_.mutex);
    // The check runs under the session lock, so only the first picture of the latest seek releases
    // the clock, and only once per hold.
    if (!session_.clockHeld || serial != session_.serial) {
        return;
    }
    session_.clockHeld = false;
    clock_.Set(timeUs);
    if (!session_.paused) {
        clock_.Resume();
        if (setup_.startSound) {
            setup_.startSound();
        }
    }
}

void PlayerVideo::WaitForEnd(int serial) {
    // The end is whichever comes later: the last picture's interval running out or the sound's
    // end. For example, a last picture at 10.00 s with a 40 ms interval and sound ending at 10.10
    // s gives 10.10 s.
    int64_t endUs = lastShownUs_ + setup_.frameIntervalUs;
    {
        std::lock_guard lock(session_.mutex);
        endUs = std::max(endUs, session_.soundEndUs);
    }
    if (!WaitUntil(endUs, serial)) {
        return; // stopped, or a seek brings new pictures
    }
    {
        std::lock_guard lock(session_.mutex);
        // Once ended is set, Next hands out no more pictures.
        session_.ended = true;
    }
    host_.ReportPosition(setup_.run, lastShownUs_);
    host_.ReportEnd(setup_.run);
}

bool PlayerVideo::CurrentPicture(TFastBMP& target) const {
    std::lock_guard lock(pictureMutex_);
    if (onScreen_ == nullptr) {
        return false;
    }
    // The copy is made under pictureMutex_, so Present cannot replace the bitmap while it is read.
    target = ViewOf(onScreen_.get(), onScreenBytesPerPixel_).Converted(3);
    return true;
}
