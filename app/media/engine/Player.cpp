/*
 * Drives one preview playback at a time from the owner thread. Open builds a Playback (session,
 * clock, sound, source and video), reports the file, then starts the reader and presenter threads.
 * Pause, Resume and Seek change the shared PlayerSession under its mutex and set the clock and
 * sound to match. Each open or stop bumps run_, and every state and position event carries the run
 * it was posted for, so events of an earlier playback are dropped when they arrive. Stopped
 * playbacks wait in stopped_ until their threads are joined, either at once or from a queued call.
 */
#include "media/engine/Player.h"

#include <thread>

#include <QMetaObject>

#include "core/ThreadCheck.h"
#include "media/engine/PlayerAudio.h"
#include "media/engine/PlayerClock.h"
#include "media/engine/PlayerSource.h"

// One opened file being played: its shared state and its threads. Destroying it stops and joins
// the threads before the parts they use go.
struct Playback {
    PlayerSession session;
    PlayerClock clock;
    // Declared after clock because it keeps a reference to it; members are destroyed in reverse
    // order, and only after the destructor body has joined both threads that use them.
    PlayerAudio audio{clock};
    PlayerSource source;
    std::unique_ptr<PlayerVideo> video;
    std::thread reader;
    std::thread presenter;
    bool withSound = false;

    // Both steps are needed: a std::thread still joinable when destroyed terminates the program,
    // and joining without the stop flag set could wait on a reader idling at the end forever.
    ~Playback() {
        RequestStop();
        Join();
    }

    void RequestStop() {
        {
            std::lock_guard lock(session.mutex);
            session.stop = true;
        }
        session.changed.notify_all();
        // Pausing the device also halts its callback, so queued sound stops at once instead of
        // playing out.
        audio.SetPaused(true);
    }

    void Join() {
        // A playback whose Open failed never started its threads, so neither may be joinable.
        if (reader.joinable()) {
            reader.join();
        }
        if (presenter.joinable()) {
            presenter.join();
        }
    }

    bool Ended() {
        std::lock_guard lock(session.mutex);
        return session.ended;
    }
};

Player::Player() : eventTarget_(std::make_unique<QObject>()) {}

// The hook is cleared first: SetOnVideoHook takes hookMutex_, so it waits for a hook already
// running on the video thread, and no later frame reaches the owner's hook while the threads are
// stopped.
Player::~Player() {
    SetOnVideoHook(nullptr);
    Stop(true);
    eventTarget_.reset(); // drops events still queued for this player
}

bool Player::Open(const QString& fileName, TPlayerSurface* surface) {
    RequireThreadOf(*eventTarget_, "Player::Open");
    // Joins the previous playback before the new file is opened; if the open then fails, the
    // player stays closed.
    Stop(true);
    auto playback = std::make_unique<Playback>();
    // A failed open destroys the unstarted playback, and its destructor finds no threads to join.
    if (surface == nullptr || !playback->source.Open(fileName)) {
        return false;
    }
    ReportFileOpen(playback->source);
    const AVCodecParameters* sound = playback->source.AudioParameters();
    // No audio stream or no device leaves withSound false: the reader gets no PlayerAudio and the
    // clock runs on the wall clock alone.
    playback->withSound = sound != nullptr && playback->audio.Open(sound);
    playback->audio.SetVolume(volume_);
    playback->audio.SetMute(mute_);
    // Bumped before Start so the video thread's setup carries the new run. Example with a file
    // playing and run_ at 3: Stop posts Stop with run 4, this makes 5, so on delivery the Stop (4)
    // is dropped and only Play (5) reaches onState_; a failed Open leaves run_ at 4 and the Stop
    // is delivered.
    ++run_;
    Start(*playback, *surface);
    // Moving the unique_ptr does not move the Playback, so the pointer the threads were given
    // stays valid.
    playback_ = std::move(playback);
    currentFile_ = fileName;
    paused_ = false;
    PostState(TPlayerState::Play, run_);
    return true;
}

// The handler may change the screen size the player proposes (the one in force).
void Player::ReportFileOpen(const PlayerSource& source) {
    TPlayerFileInfo info;
    info.Duration = source.Duration();
    info.FrameWidth = source.ShownWidth();
    info.FrameHeight = source.ShownHeight();
    const TPlayerSurface::TLayout proposed = CurrentLayout();
    info.ScreenWidth = proposed.ScreenWidth;
    info.ScreenHeight = proposed.ScreenHeight;
    if (onFileOpen_) {
        onFileOpen_(info);
    }
    // Only the screen size is taken back from the handler; the frame size and duration it saw are
    // not stored.
    std::lock_guard lock(layoutMutex_);
    layout_.ScreenWidth = info.ScreenWidth;
    layout_.ScreenHeight = info.ScreenHeight;
}

void Player::Start(Playback& playback, TPlayerSurface& surface) {
    const PlayerSource& source = playback.source;
    PlayerVideo::Setup setup;
    setup.orientation = source.PictureOrientation();
    setup.timeBase = source.VideoStream()->time_base;
    setup.colourTags = TagsOf(source.VideoStream()->codecpar);
    setup.frameIntervalUs = source.FrameIntervalUs();
    setup.run = run_;
    // Captures the sound by reference; this is sound because the Playback joins the video thread
    // before its members are destroyed.
    setup.startSound = [&audio = playback.audio] { audio.SetPaused(false); };
    playback.video = std::make_unique<PlayerVideo>(playback.session, playback.clock, surface,
                                                   static_cast<PlayerVideo::Host&>(*this), setup);
    // The clock and clockHeld are written before the threads start, so no lock is needed: starting
    // a std::thread orders these writes before anything the new thread does.
    playback.clock.Set(source.FirstPictureUs());
    playback.session.clockHeld = true; // released with the sound by the first picture
    // The threads get a raw pointer, valid because the Playback never moves and joins both threads
    // before its members go.
    Playback* started = &playback;
    playback.reader = std::thread(
        [started] { started->source.Run(started->session, started->withSound ? &started->audio : nullptr); });
    playback.presenter = std::thread([started] { started->video->Run(); });
}

bool Player::Active() const {
    // An ended playback counts as inactive though its threads still idle, so Pause, Resume, Seek
    // and PlayingStreams do nothing after the end.
    return playback_ != nullptr && !playback_->Ended();
}

bool Player::IsPausedOrClosed() const {
    return !Active() || paused_;
}

TPlayingStreams Player::PlayingStreams() const {
    if (!Active()) {
        return {};
    }
    // -1 means no sound is played, whether the file has none or no device opened.
    return {playback_->source.VideoStreamIndex(),
            playback_->withSound ? playback_->source.AudioStreamIndex() : -1};
}

void Player::Pause() {
    RequireThreadOf(*eventTarget_, "Player::Pause");
    if (!Active() || paused_) {
        return;
    }
    {
        // The flag goes in under the session mutex with the rest of the session; the clock stops
        // so pictures stop advancing, and the device pauses at once.
        std::lock_guard lock(playback_->session.mutex);
        playback_->session.paused = true;
    }
    playback_->clock.Pause();
    playback_->audio.SetPaused(true);
    paused_ = true;
    PostState(TPlayerState::Pause, run_);
}

void Player::Resume() {
    RequireThreadOf(*eventTarget_, "Player::Resume");
    if (!Active() || !paused_) {
        return;
    }
    bool held = false;
    {
        std::lock_guard lock(playback_->session.mutex);
        playback_->session.paused = false;
        // Read under the same lock that clears paused.
        held = playback_->session.clockHeld;
    }
    playback_->session.changed.notify_all();
    if (!held) { // else the first picture starts the clock and the sound
        playback_->clock.Resume();
        playback_->audio.SetPaused(false);
    }
    paused_ = false;
    PostState(TPlayerState::Resume, run_);
}

void Player::Stop(bool wait) {
    RequireThreadOf(*eventTarget_, "Player::Stop");
    if (playback_ != nullptr) {
        // Moved to stopped_ rather than destroyed, so Stop(false) returns without waiting for the
        // threads; the bump of run_ drops every event the old playback has yet to deliver, while
        // the Stop event carries the new run and arrives.
        playback_->RequestStop();
        stopped_.push_back(std::move(playback_));
        paused_ = false;
        ++run_;
        PostState(TPlayerState::Stop, run_);
        if (!wait) {
            // The threads end on their own within a picture's time; free them soon after.
            QMetaObject::invokeMethod(
                eventTarget_.get(), [this] { JoinStopped(); }, Qt::QueuedConnection);
        }
    }
    if (wait) {
        // Also joins playbacks left by earlier Stop(false) calls whose queued join has not run
        // yet.
        JoinStopped();
    }
}

void Player::JoinStopped() {
    // Blocks the owner thread until every stopped playback's threads have ended.
    stopped_.clear(); // each playback joins its threads as it goes
}

void Player::Seek(int64_t timeUs) {
    RequireThreadOf(*eventTarget_, "Player::Seek");
    if (!Active()) {
        return;
    }
    // A negative time is taken as 0; Seek(-500) seeks to the start.
    const int64_t target = std::max<int64_t>(0, timeUs);
    PlayerSession& session = playback_->session;
    int serial = 0;
    {
        std::lock_guard lock(session.mutex);
        // The new serial marks every picture and sound chunk decoded before now as stale; clearing
        // the queue removes those already waiting, and the reader adopts this serial when it takes
        // seekTarget.
        serial = ++session.serial;
        session.seekTarget = target;
        session.pictures.clear();
        session.showWhilePaused = session.paused;
        // While playing, the clock waits at the target for the first picture there.
        session.clockHeld = !session.paused;
        // The clock stops at the target and stays there until the first picture at the target
        // releases it (while playing) or until Resume (while paused, since clockHeld is then
        // false).
        playback_->clock.Pause();
        playback_->clock.Set(target);
    }
    // Flushed after the lock is released: queued sound goes, and the reader's pushes still
    // carrying the old serial are dropped until it takes the new one.
    playback_->audio.Flush(serial);
    session.changed.notify_all();
}

bool Player::CurrentPicture(TFastBMP& target) const {
    return playback_ != nullptr && playback_->video->CurrentPicture(target);
}

void Player::SetLayout(const TPlayerSurface::TLayout& layout) {
    std::lock_guard lock(layoutMutex_);
    layout_ = layout;
}

TPlayerSurface::TLayout Player::CurrentLayout() const {
    std::lock_guard lock(layoutMutex_);
    return layout_;
}

void Player::SetAudioVolume(int volume) {
    // Example: 300 becomes 240 and -5 becomes 0; the value is kept for the next Open even with
    // nothing playing.
    volume_ = std::clamp(volume, 0, 240);
    if (playback_ != nullptr) {
        playback_->audio.SetVolume(volume_);
    }
}

void Player::SetMute(bool mute) {
    mute_ = mute;
    if (playback_ != nullptr) {
        playback_->audio.SetMute(mute);
    }
}

void Player::SetOnVideoHook(std::function<void(THookInfo&)> hook) {
    std::lock_guard lock(hookMutex_);
    hook_ = std::move(hook);
}

void Player::CallHook(THookInfo& info) {
    std::lock_guard lock(hookMutex_);
    // The mutex is held for the call, so clearing or replacing the hook waits until a call in
    // progress returns.
    if (hook_) {
        hook_(info);
    }
}

// Events reach the owner thread in the order they were posted; those of a playback stopped (or
// replaced by another file) before they arrived are dropped.
void Player::PostState(TPlayerState state, int run) {
    // The lambda runs on eventTarget_'s thread and compares run with run_ there, when the event is
    // delivered rather than when it is posted.
    QMetaObject::invokeMethod(
        eventTarget_.get(),
        [this, state, run] {
            if (run == run_ && onState_) {
                onState_(state);
            }
        },
        Qt::QueuedConnection);
}

void Player::ReportPosition(int run, int64_t timeUs) {
    // Called from the video thread; run_ is read only inside the queued lambda, on the owner
    // thread.
    QMetaObject::invokeMethod(
        eventTarget_.get(),
        [this, run, timeUs] {
            if (run == run_ && onPosition_) {
                onPosition_(timeUs);
            }
        },
        Qt::QueuedConnection);
}

void Player::ReportEnd(int run) {
    // End goes through the same run check, so an end reported by a stopped playback is dropped.
    PostState(TPlayerState::End, run);
}
