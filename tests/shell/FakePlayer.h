// A player that plays nothing: it keeps the state a real one reports, fires its events at once on
// the calling thread, and records what the window asks of it. For the main window's control logic,
// where a real clip's timing would only blur what is checked. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include <QFileInfo>
#include <QStringList>

#include "ForwardingDecoder.h"
#include "media/MediaEngine.h"

class TFakePlayer : public TFFPlayer {
public:
    bool Open(const QString& fileName, TPlayerSurface* surface) override {
        Stop(true);
        Log() << "open";
        ++Opens;
        currentFile_ = fileName;
        surface_ = surface;
        if (!QFileInfo(fileName).isFile()) {
            return false;
        }
        TPlayerFileInfo info{Duration, 64, 48, 0, 0};
        if (onFileOpen_) {
            onFileOpen_(info);
        }
        streams_ = {0, 1};
        paused_ = false;
        Report(TPlayerState::Play);
        return true;
    }
    QString CurrentFile() const override { return currentFile_; }
    bool IsPausedOrClosed() const override { return paused_ || streams_.Video == -1; }
    TPlayingStreams PlayingStreams() const override { return streams_; }
    void Pause() override {
        Log() << "pause";
        paused_ = true;
        Report(TPlayerState::Pause);
    }
    void Resume() override {
        Log() << "resume";
        paused_ = false;
        Report(TPlayerState::Resume);
    }
    void Stop(bool wait) override {
        Log() << (wait ? "stop wait" : "stop");
        const bool wasPlaying = streams_.Video != -1;
        streams_ = {};
        paused_ = false;
        if (wasPlaying) {
            Report(TPlayerState::Stop);
        }
    }
    void Seek(int64_t timeUs) override { Seeks.push_back(timeUs); }
    bool CurrentPicture(TFastBMP& target) const override {
        if (streams_.Video == -1 || Picture.IsEmpty()) {
            return false;
        }
        target = Picture;
        return true;
    }
    void SetLayout(const TPlayerSurface::TLayout& layout) override { layout_ = layout; }
    TPlayerSurface::TLayout Layout() const override { return layout_; }
    void SetAudioVolume(int volume) override { volume_ = volume; }
    int AudioVolume() const override { return volume_; }
    void SetMute(bool mute) override { mute_ = mute; }
    bool Mute() const override { return mute_; }
    void SetHookBitsPerPixel(int bitsPerPixel) override { HookBits = bitsPerPixel; }
    void SetOnFileOpen(std::function<void(TPlayerFileInfo&)> handler) override {
        Log() << (handler ? "bind open" : "detach open");
        onFileOpen_ = std::move(handler);
    }
    void SetOnPosition(std::function<void(int64_t)> handler) override {
        Log() << (handler ? "bind position" : "detach position");
        onPosition_ = std::move(handler);
    }
    void SetOnState(std::function<void(TPlayerState)> handler) override {
        Log() << (handler ? "bind state" : "detach state");
        onState_ = std::move(handler);
    }
    void SetOnVideoHook(std::function<void(THookInfo&)> hook) override {
        Log() << (hook ? "bind hook" : "detach hook");
        onHook_ = std::move(hook);
    }

    // What the player's threads would do.
    void ReportPosition(int64_t timeUs) {
        if (onPosition_) {
            onPosition_(timeUs);
        }
    }
    void PlayToTheEnd() {
        EndQuietly();
        Report(TPlayerState::End);
    }
    // The end before its event has arrived.
    void EndQuietly() { streams_ = {}; }
    void RunHook(THookInfo& info) {
        if (onHook_) {
            onHook_(info);
        }
    }

    int64_t Duration = 185'000'000; // what the next Open reports
    TFastBMP Picture;               // what CurrentPicture hands out while playing
    int Opens = 0;
    int HookBits = 0;
    std::vector<int64_t> Seeks;
    // Calls that change the player's state or its handlers, in order; shared so that it outlives
    // the player, which the window owns.
    std::shared_ptr<QStringList> Calls = std::make_shared<QStringList>();

private:
    QStringList& Log() { return *Calls; }
    void Report(TPlayerState state) {
        if (onState_) {
            onState_(state);
        }
    }

    QString currentFile_;
    TPlayerSurface* surface_ = nullptr;
    TPlayingStreams streams_;
    bool paused_ = false;
    TPlayerSurface::TLayout layout_;
    int volume_ = 240;
    bool mute_ = false;
    std::function<void(TPlayerFileInfo&)> onFileOpen_;
    std::function<void(int64_t)> onPosition_;
    std::function<void(TPlayerState)> onState_;
    std::function<void(THookInfo&)> onHook_;
};

// The real engine, except that every new player is a fake one; Made is the last one made (owned by
// whoever asked for it).
class TFakePlayerEngine : public TDecoderWrappingEngine {
public:
    explicit TFakePlayerEngine(TMediaEngine& inner)
        : TDecoderWrappingEngine(inner, [](std::unique_ptr<TFFDecoder> decoder) { return decoder; }) {}
    std::unique_ptr<TFFPlayer> NewPlayer() override {
        auto player = std::make_unique<TFakePlayer>();
        Made = player.get();
        return player;
    }

    TFakePlayer* Made = nullptr;
};
