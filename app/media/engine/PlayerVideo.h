// The preview player's video thread: takes decoded pictures from the session in time, drops those
// the clock has already passed, turns the rest upright, converts them to B,G,R(,A) bitmaps, lets
// the hook draw on them and presents them on the surface when the clock reaches their time. Keeps
// the picture on screen for CurrentPicture. A hook that draws apart from the picture has its
// drawing laid onto the Y,U,V picture before the conversion, exactly as the conversion lays it
// (OverlayHook), so the preview shows what the output holds.
//
// Threads: Run is the video thread's body; CurrentPicture and the counters on any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "media/MediaEngine.h"
#include "media/engine/Orientation.h"
#include "media/engine/OverlayHook.h"
#include "media/engine/PictureColours.h"
#include "media/engine/PictureConverter.h"
#include "media/engine/PlayerClock.h"
#include "media/engine/PlayerSession.h"
#include "media/engine/ShownPictures.h"

class PlayerVideo {
public:
    // What the video thread needs of the player; called on the video thread.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void CallHook(THookInfo& info) = 0;
        virtual int HookBytesPerPixel() const = 0;
        virtual TPlayerSurface::TLayout CurrentLayout() const = 0;
        // `run` tells the player which playback reports.
        virtual void ReportPosition(int run, int64_t timeUs) = 0;
        // The last picture has had its time (and the sound has played out).
        virtual void ReportEnd(int run) = 0;
    };

    struct Setup {
        Orientation orientation;
        AVRational timeBase{1, 1}; // of the video stream
        PictureColours colourTags; // what the video stream says of its colours
        int64_t frameIntervalUs = 40000;
        int run = 0;                      // handed back with the reports
        std::function<void()> startSound; // lets the sound play once the clock runs
    };

    PlayerVideo(PlayerSession& session, PlayerClock& clock, TPlayerSurface& surface, Host& host, Setup setup);

    void Run();

    // The picture on screen, watermarks included, as 24-bit B,G,R; false while there is none.
    bool CurrentPicture(TFastBMP& target) const;
    int ShownCount() const { return shown_; }
    int DroppedCount() const { return dropped_; }

private:
    // The next picture to handle; false when the thread should end.
    bool Next(QueuedPicture* picture, bool* showNow);
    // Upright, converted and drawn on by the hook; null when it cannot be converted.
    FramePtr Render(QueuedPicture& picture);
    // Waits until the clock reaches `timeUs`; false when stopped or a seek made the wait pointless.
    bool WaitUntil(int64_t timeUs, int serial);
    void Present(FramePtr bitmap, int64_t timeUs);
    // Lets a held clock run from `timeUs` (unless paused), with the sound; only a picture of the
    // latest seek may.
    void ReleaseClock(int64_t timeUs, int serial);
    void WaitForEnd(int serial);

    PlayerSession& session_;
    PlayerClock& clock_;
    TPlayerSurface& surface_;
    Host& host_;
    Setup setup_;
    ShownPictures shownPictures_;
    PictureConverter converter_;
    // The layers may change while the preview is stopped, so no drawing is kept between pictures.
    OverlayHook overlay_{false};
    int shownSerial_ = -1;
    int64_t lastShownUs_ = 0;
    int64_t lastPositionReport_ = 0; // steady clock, ms

    mutable std::mutex pictureMutex_;
    FramePtr onScreen_; // a reference to the bitmap last presented
    int onScreenBytesPerPixel_ = 4;

    std::atomic<int> shown_{0};
    std::atomic<int> dropped_{0};
};
