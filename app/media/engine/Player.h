// The preview player (see TFFPlayer for the threads each call and event uses). One playback runs
// on two threads of its own, the reader (PlayerSource) and the video thread (PlayerVideo), plus
// SDL's audio thread (PlayerAudio); a stopped playback whose threads have not ended yet is kept
// until they have.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QObject>

#include "media/MediaEngine.h"
#include "media/engine/PlayerVideo.h"

struct Playback;
class PlayerSource;

class Player final : public TFFPlayer, private PlayerVideo::Host {
public:
    Player();
    ~Player() override;

    bool Open(const QString& fileName, TPlayerSurface* surface) override;
    QString CurrentFile() const override { return currentFile_; }
    bool IsPausedOrClosed() const override;
    TPlayingStreams PlayingStreams() const override;

    void Pause() override;
    void Resume() override;
    void Stop(bool wait) override;
    void Seek(int64_t timeUs) override;
    bool CurrentPicture(TFastBMP& target) const override;

    void SetLayout(const TPlayerSurface::TLayout& layout) override;
    TPlayerSurface::TLayout Layout() const override { return CurrentLayout(); }
    void SetAudioVolume(int volume) override;
    int AudioVolume() const override { return volume_; }
    void SetMute(bool mute) override;
    bool Mute() const override { return mute_; }
    void SetHookBitsPerPixel(int bitsPerPixel) override { hookBytesPerPixel_ = bitsPerPixel == 24 ? 3 : 4; }

    void SetOnFileOpen(std::function<void(TPlayerFileInfo&)> handler) override {
        onFileOpen_ = std::move(handler);
    }
    void SetOnPosition(std::function<void(int64_t)> handler) override { onPosition_ = std::move(handler); }
    void SetOnState(std::function<void(TPlayerState)> handler) override { onState_ = std::move(handler); }
    void SetOnVideoHook(std::function<void(THookInfo&)> hook) override;

private:
    // PlayerVideo::Host, on the video thread.
    void CallHook(THookInfo& info) override;
    int HookBytesPerPixel() const override { return hookBytesPerPixel_; }
    TPlayerSurface::TLayout CurrentLayout() const override;
    void ReportPosition(int run, int64_t timeUs) override;
    void ReportEnd(int run) override;

    void ReportFileOpen(const PlayerSource& source);
    // Starts the playback's threads; the run is the current one.
    void Start(Playback& playback, TPlayerSurface& surface);
    bool Active() const; // a playback that has not ended
    void PostState(TPlayerState state, int run);
    void JoinStopped();

    // Owned by the thread that created the player (the main thread).
    std::unique_ptr<QObject> eventTarget_; // lives on that thread; events are posted to it
    std::unique_ptr<Playback> playback_;
    std::vector<std::unique_ptr<Playback>> stopped_; // threads told to end, not yet joined
    int run_ = 0;                                    // events of earlier runs are dropped
    QString currentFile_;
    bool paused_ = false;
    std::function<void(TPlayerFileInfo&)> onFileOpen_;
    std::function<void(int64_t)> onPosition_;
    std::function<void(TPlayerState)> onState_;

    // Read and written by the owner and the playback's threads.
    std::atomic<int> volume_{240};
    std::atomic<bool> mute_{false};
    std::atomic<int> hookBytesPerPixel_{4};
    // Protected by layoutMutex_.
    mutable std::mutex layoutMutex_;
    TPlayerSurface::TLayout layout_;
    // Protected by hookMutex_: set on the owner thread, called on the video thread.
    std::mutex hookMutex_;
    std::function<void(THookInfo&)> hook_;
};
