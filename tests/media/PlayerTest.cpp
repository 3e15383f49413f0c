// The preview player with generated clips, SDL's dummy sound driver and the test's event loop.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"

namespace {

// Counts what the player shows; called on the player's video thread.
class RecordingSurface : public TPlayerSurface {
public:
    void Present(const TFastBMP& picture, const TLayout&) override {
        EXPECT_EQ(picture.BytesPerPixel(), 4);
        ++presented;
    }
    void Clear() override { ++cleared; }

    std::atomic<int> presented{0};
    std::atomic<int> cleared{0};
};

constexpr uint8_t kMark[3] = {7, 200, 99}; // B, G, R drawn by the hook into the top-left corner

bool HasMark(const TFastBMP& picture) {
    return !picture.IsEmpty() && std::equal(kMark, kMark + 3, picture.Pixel(1, 1));
}

// A player with a surface, a marking hook and records of what it reported: hook times (video
// thread), state events and positions (test thread).
class PlayerRig {
public:
    explicit PlayerRig(int hookBitsPerPixel = 32) {
        qputenv("SDL_AUDIODRIVER", "dummy");
        player = Engine().NewPlayer();
        if (hookBitsPerPixel != 32) {
            player->SetHookBitsPerPixel(hookBitsPerPixel);
        }
        player->SetOnState([this](TPlayerState state) { states.push_back(state); });
        player->SetOnPosition([this](int64_t time) { positions.push_back(time); });
        player->SetOnVideoHook([this, hookBitsPerPixel](THookInfo& info) {
            EXPECT_EQ(info.HookFrame.BytesPerPixel() * 8, hookBitsPerPixel);
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    std::copy(kMark, kMark + 3, info.HookFrame.Pixel(x, y));
                }
            }
            std::lock_guard lock(mutex_);
            hookTimes_.push_back(info.HookTime);
        });
    }

    std::vector<int64_t> HookTimes() {
        std::lock_guard lock(mutex_);
        return hookTimes_;
    }
    size_t HookCount() { return HookTimes().size(); }
    bool Saw(TPlayerState state) const { return std::count(states.begin(), states.end(), state) > 0; }
    bool WaitForState(TPlayerState state, int timeoutMs = 15000) {
        return WaitFor([&] { return Saw(state); }, timeoutMs);
    }
    bool WaitForHooks(size_t count, int timeoutMs = 15000) {
        return WaitFor([&] { return HookCount() >= count; }, timeoutMs);
    }

    RecordingSurface surface;
    std::vector<TPlayerState> states;
    std::vector<int64_t> positions;
    std::unique_ptr<TFFPlayer> player;

private:
    std::mutex mutex_;
    std::vector<int64_t> hookTimes_;
};

TEST(PlayerTest, PlaysClipsToTheEndWithTheHooksDrawingShown) {
    struct Case {
        const char* clip;
        int width;
        int height;
        bool sound; // played, not just present in the file
        size_t pictures;
        int hookBitsPerPixel = 32;
        const char* soundDriver = "dummy";
    };
    const Case cases[] = {
        {"h264_aac.mp4", 64, 48, true, 25},
        {"h264_aac.mp4", 64, 48, false, 25, 32, "missing"}, // no sound device: the wall clock leads
        {"silent.mp4", 64, 48, false, 25},
        {"size_426x240.mp4", 426, 240, false, 2, 24},
        {"rotated.mp4", 48, 64, false, 25}, // shown upright: the red corner at the bottom left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clip << " " << c.soundDriver);
        PlayerRig rig(c.hookBitsPerPixel);
        const QString clip = Fixture(c.clip);
        TPlayerFileInfo opened;
        rig.player->SetOnFileOpen([&](TPlayerFileInfo& info) { opened = info; });
        qputenv("SDL_AUDIODRIVER", c.soundDriver);
        const bool played = rig.player->Open(clip, &rig.surface);
        qputenv("SDL_AUDIODRIVER", "dummy");
        ASSERT_TRUE(played);
        EXPECT_EQ(opened.FrameWidth, c.width);
        EXPECT_EQ(opened.FrameHeight, c.height);
        EXPECT_GT(opened.Duration, 0);
        EXPECT_EQ(rig.player->CurrentFile(), clip);
        EXPECT_FALSE(rig.player->IsPausedOrClosed());
        EXPECT_GE(rig.player->PlayingStreams().Video, 0);
        EXPECT_EQ(rig.player->PlayingStreams().Audio >= 0, c.sound);
        ASSERT_TRUE(rig.WaitForState(TPlayerState::End));

        const std::vector<int64_t> times = rig.HookTimes();
        // A slow moment of a busy machine may drop a few pictures, never the first.
        ASSERT_GE(times.size(), c.pictures * 3 / 4);
        EXPECT_EQ(times.front(), 0);
        EXPECT_TRUE(std::adjacent_find(times.begin(), times.end(), std::greater_equal<>()) == times.end());
        EXPECT_EQ(rig.surface.presented, static_cast<int>(times.size()));
        EXPECT_EQ(rig.player->PlayingStreams().Video, -1);
        EXPECT_EQ(rig.player->PlayingStreams().Audio, -1);
        EXPECT_TRUE(rig.player->IsPausedOrClosed());
        EXPECT_EQ(rig.surface.cleared, 0); // the last picture stays

        TFastBMP shown;
        ASSERT_TRUE(rig.player->CurrentPicture(shown));
        EXPECT_EQ(shown.BytesPerPixel(), 3);
        EXPECT_EQ(shown.Width(), c.width);
        EXPECT_EQ(shown.Height(), c.height);
        EXPECT_TRUE(HasMark(shown));
        if (QString(c.clip) == "rotated.mp4") {
            const uint8_t* corner = shown.Pixel(4, c.height - 5);
            EXPECT_GT(corner[2], 200);
            EXPECT_LT(corner[0], 60);
        }
    }
}

TEST(PlayerTest, PauseAndResumeContinueWhereItStopped) {
    PlayerRig rig;
    ASSERT_TRUE(rig.player->Open(Fixture("h264_aac.mp4"), &rig.surface));
    ASSERT_TRUE(rig.WaitForHooks(5));
    rig.player->Pause();
    EXPECT_TRUE(rig.player->IsPausedOrClosed());
    EXPECT_GE(rig.player->PlayingStreams().Video, 0); // paused, not idle
    ASSERT_TRUE(rig.WaitForState(TPlayerState::Pause));
    // One picture may already be in the hook; none after it while paused.
    const size_t atPause = rig.HookCount() + 1;
    EXPECT_FALSE(rig.WaitForHooks(atPause + 1, 300));

    rig.player->Resume();
    EXPECT_FALSE(rig.player->IsPausedOrClosed());
    ASSERT_TRUE(rig.WaitForState(TPlayerState::End));
    const std::vector<int64_t> times = rig.HookTimes();
    EXPECT_GT(times.size(), atPause);
    EXPECT_TRUE(std::adjacent_find(times.begin(), times.end(), std::greater_equal<>()) == times.end());
    const std::vector<TPlayerState> expected = {TPlayerState::Play, TPlayerState::Pause, TPlayerState::Resume,
                                                TPlayerState::End};
    EXPECT_EQ(rig.states, expected);
}

TEST(PlayerTest, SeekShowsThePictureThereWhilePausedOrPlaying) {
    const QString clip = Fixture("long.mp4");
    PlayerRig rig;
    ASSERT_TRUE(rig.player->Open(clip, &rig.surface));
    ASSERT_TRUE(rig.WaitForHooks(3));
    rig.player->Pause();
    ASSERT_TRUE(rig.WaitForState(TPlayerState::Pause));
    const int shownBefore = rig.surface.presented;

    constexpr int64_t kTarget = 30000000;
    rig.player->Seek(kTarget);
    ASSERT_TRUE(WaitFor([&] { return rig.surface.presented > shownBefore; }, 10000));
    EXPECT_EQ(rig.HookTimes().back(), kTarget);
    EXPECT_TRUE(rig.player->IsPausedOrClosed());

    // The picture shown is the file's picture at the target, with the hook's drawing on it.
    TFastBMP shown;
    ASSERT_TRUE(rig.player->CurrentPicture(shown));
    EXPECT_TRUE(HasMark(shown));
    std::unique_ptr<TFFDecoder> decoder = Engine().NewDecoder();
    ASSERT_TRUE(decoder->Open(clip));
    ASSERT_TRUE(decoder->Seek(kTarget));
    ASSERT_TRUE(decoder->DecodeNextVideoFrame());
    TFastBMP expected;
    ASSERT_TRUE(decoder->CopyPicture(expected));
    ASSERT_EQ(shown.Width(), expected.Width());
    int differing = 0;
    for (int y = 8; y < expected.Height(); ++y) {
        for (int x = 8; x < expected.Width() * 3; ++x) {
            differing += std::abs(shown.Row(y)[x] - expected.Row(y)[x]) > 3;
        }
    }
    EXPECT_EQ(differing, 0);

    // Playing on continues from there.
    rig.player->Resume();
    ASSERT_TRUE(WaitFor([&] { return rig.HookTimes().back() > kTarget; }, 10000));

    // Seeking back while playing goes on from the new place.
    constexpr int64_t kBack = 10000000;
    const size_t beforeBack = rig.HookCount();
    rig.player->Seek(kBack);
    ASSERT_TRUE(
        WaitFor([&] { return rig.HookTimes().back() > kBack && rig.HookTimes().back() < kTarget; }, 10000));
    const std::vector<int64_t> times = rig.HookTimes();
    EXPECT_NE(std::find(times.begin() + beforeBack, times.end(), kBack), times.end());
    EXPECT_FALSE(rig.player->IsPausedOrClosed());
    rig.player->Stop(true);
}

TEST(PlayerTest, ASlowHookMakesItDropPicturesInsteadOfFallingBehind) {
    PlayerRig rig;
    std::vector<int64_t> times;
    std::mutex timesMutex;
    // A hook slower than the 40 ms a picture lasts, as on a machine that cannot keep up.
    rig.player->SetOnVideoHook([&](THookInfo& info) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::lock_guard lock(timesMutex);
        times.push_back(info.HookTime);
    });
    ASSERT_TRUE(rig.player->Open(Fixture("h264_aac.mp4"), &rig.surface));
    ASSERT_TRUE(rig.WaitForState(TPlayerState::End));
    std::lock_guard lock(timesMutex);
    ASSERT_FALSE(times.empty());
    EXPECT_LE(times.size(), 15u);    // about one picture in three of 25
    EXPECT_GE(times.back(), 800000); // it kept up to the end of the clip
}

TEST(PlayerTest, StopWaitsForTheThreadsAndNoHookFollows) {
    PlayerRig rig;
    ASSERT_TRUE(rig.player->Open(Fixture("long.mp4"), &rig.surface));
    ASSERT_TRUE(rig.WaitForHooks(3));
    rig.player->Stop(true);
    const size_t atStop = rig.HookCount();
    EXPECT_GE(rig.surface.cleared, 1);
    EXPECT_TRUE(rig.player->IsPausedOrClosed());
    EXPECT_EQ(rig.player->PlayingStreams().Video, -1);
    TFastBMP shown;
    EXPECT_FALSE(rig.player->CurrentPicture(shown));
    ASSERT_TRUE(rig.WaitForState(TPlayerState::Stop));
    EXPECT_FALSE(rig.WaitForHooks(atStop + 1, 200));
    EXPECT_FALSE(rig.Saw(TPlayerState::End));
}

TEST(PlayerTest, EventsOfAReplacedFileAreDropped) {
    PlayerRig rig;
    ASSERT_TRUE(rig.player->Open(Fixture("long.mp4"), &rig.surface));
    rig.player->Pause();
    ASSERT_TRUE(rig.player->Open(Fixture("silent.mp4"), &rig.surface));
    ASSERT_TRUE(rig.WaitForState(TPlayerState::End));
    const std::vector<TPlayerState> expected = {TPlayerState::Play, TPlayerState::End};
    EXPECT_EQ(rig.states, expected);
}

// The loudest sample the player hands to SDL's disk driver (which writes what it gets to a file)
// while playing a clip at `volume`, muted or not.
int PlayedPeak(int volume, bool mute) {
    QTemporaryDir folder;
    const QString output = folder.filePath("sound.raw");
    PlayerRig rig;
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", output.toLocal8Bit());
    rig.player->SetAudioVolume(volume);
    rig.player->SetMute(mute);
    const bool opened = rig.player->Open(Fixture("h264_aac.mp4"), &rig.surface);
    qputenv("SDL_AUDIODRIVER", "dummy");
    EXPECT_TRUE(opened);
    EXPECT_TRUE(opened && rig.WaitForState(TPlayerState::End));
    rig.player->Stop(true); // closes the device and its file
    QFile file(output);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
    int peak = 0;
    for (qsizetype i = 0; i < bytes.size() / 2; ++i) {
        peak = std::max(peak, std::abs(int{samples[i]}));
    }
    return peak;
}

TEST(PlayerTest, VolumeScalesTheSoundLinearlyAndMuteSilencesIt) {
    const int full = PlayedPeak(240, false);
    ASSERT_GT(full, 1000);
    struct Case {
        int volume;
        bool mute;
        double share;
    };
    for (const Case c : {Case{120, false, 0.5}, Case{0, false, 0}, Case{240, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << (c.mute ? " muted" : ""));
        EXPECT_NEAR(PlayedPeak(c.volume, c.mute), full * c.share, full * 0.02 + 1);
    }
}

TEST(PlayerTest, BadInputFailsToOpenOrEndsPlayback) {
    QTemporaryDir folder;
    // The first 60 % of a clip: decoding stops midway.
    QFile whole(Fixture("mpeg4_mp3.avi"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString cut = folder.filePath("cut.avi");
    QFile cutFile(cut);
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
    cutFile.write(whole.read(whole.size() * 6 / 10));
    cutFile.close();

    PlayerRig cutRig;
    ASSERT_TRUE(cutRig.player->Open(cut, &cutRig.surface));
    EXPECT_TRUE(cutRig.WaitForState(TPlayerState::End));
    EXPECT_GE(cutRig.HookCount(), 1u);

    // Removed while it plays: playback goes on to its end or stops, and never hangs.
    const QString doomed = folder.filePath("doomed.mp4");
    ASSERT_TRUE(QFile::copy(Fixture("h264_aac.mp4"), doomed));
    PlayerRig removedRig;
    ASSERT_TRUE(removedRig.player->Open(doomed, &removedRig.surface));
    ASSERT_TRUE(removedRig.WaitForHooks(2));
    ASSERT_TRUE(QFile::remove(doomed));
    EXPECT_TRUE(removedRig.WaitForState(TPlayerState::End));
    removedRig.player->Stop(true);

    for (const QString& unplayable : {Fixture("sound.mp3"), folder.filePath("missing.mp4")}) {
        SCOPED_TRACE(unplayable.toStdString());
        PlayerRig rig;
        EXPECT_FALSE(rig.player->Open(unplayable, &rig.surface));
        EXPECT_EQ(rig.player->PlayingStreams().Video, -1);
        EXPECT_TRUE(rig.player->IsPausedOrClosed());
    }
}

} // namespace
