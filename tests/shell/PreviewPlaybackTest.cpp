// The main window's preview with the engine's real player on generated clips (offscreen, SDL's
// dummy sound): the hook's layer reaches the panel, pausing and playing resumes the same playback,
// playing after the end opens the file again, mute holds across videos, and snapshots carry what
// is shown.
#include <gtest/gtest.h>

#include <atomic>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "ForwardingDecoder.h"
#include "PromptRecorder.h"
#include "ShellFixtures.h"
#include "settings/Settings.h"
#include "shell/DisplayPanel.h"
#include "shell/MainWindow.h"
#include "shell/VideoListView.h"
#include "widgets/ZemButton.h"

namespace {

constexpr int kWaitMs = 20'000; // generous: two cores shared by parallel builds

// The real player, counting the files it is asked to open.
class TCountingPlayer : public TFFPlayer {
public:
    // `opens_` refers to the engine's counter. Every call is forwarded to the wrapped player, and
    // only Open adds to the count.
    TCountingPlayer(std::unique_ptr<TFFPlayer> inner, int& opens) : inner_(std::move(inner)), opens_(opens) {}
    bool Open(const QString& fileName, TPlayerSurface* surface) override {
        // The count rises before delegating, so a failed open is counted too.
        ++opens_;
        return inner_->Open(fileName, surface);
    }
    QString CurrentFile() const override { return inner_->CurrentFile(); }
    bool IsPausedOrClosed() const override { return inner_->IsPausedOrClosed(); }
    TPlayingStreams PlayingStreams() const override { return inner_->PlayingStreams(); }
    void Pause() override { inner_->Pause(); }
    void Resume() override { inner_->Resume(); }
    void Stop(bool wait) override { inner_->Stop(wait); }
    void Seek(int64_t timeUs) override { inner_->Seek(timeUs); }
    bool CurrentPicture(TFastBMP& target) const override { return inner_->CurrentPicture(target); }
    void SetLayout(const TPlayerSurface::TLayout& layout) override { inner_->SetLayout(layout); }
    TPlayerSurface::TLayout Layout() const override { return inner_->Layout(); }
    void SetAudioVolume(int volume) override { inner_->SetAudioVolume(volume); }
    int AudioVolume() const override { return inner_->AudioVolume(); }
    void SetMute(bool mute) override { inner_->SetMute(mute); }
    bool Mute() const override { return inner_->Mute(); }
    void SetHookBitsPerPixel(int bitsPerPixel) override { inner_->SetHookBitsPerPixel(bitsPerPixel); }
    void SetOnFileOpen(std::function<void(TPlayerFileInfo&)> handler) override {
        inner_->SetOnFileOpen(std::move(handler));
    }
    void SetOnPosition(std::function<void(int64_t)> handler) override {
        inner_->SetOnPosition(std::move(handler));
    }
    void SetOnState(std::function<void(TPlayerState)> handler) override {
        inner_->SetOnState(std::move(handler));
    }
    void SetOnVideoHook(std::function<void(THookInfo&)> hook) override {
        inner_->SetOnVideoHook(std::move(hook));
    }

private:
    std::unique_ptr<TFFPlayer> inner_;
    int& opens_;
};

// The decoder wrapper returns each decoder unchanged. Only NewPlayer is replaced, so that every
// player the window makes is counted.
class TCountingPlayerEngine : public TDecoderWrappingEngine {
public:
    explicit TCountingPlayerEngine(TMediaEngine& inner)
        : TDecoderWrappingEngine(inner, [](std::unique_ptr<TFFDecoder> decoder) { return decoder; }),
          inner_(inner) {}
    std::unique_ptr<TFFPlayer> NewPlayer() override {
        return std::make_unique<TCountingPlayer>(inner_.NewPlayer(), Opens);
    }
    // Public so that tests can read how many times a file was opened.
    int Opens = 0;

private:
    TMediaEngine& inner_;
};

// A yellow 10 × 8 block at (20, 16) on every frame; counts the frames and keeps the latest time.
class TBlockLayer : public TLayer {
public:
    TBlockLayer() : TLayer(lkShape) {}
    // Bytes 0 to 2 are set to 0, 255, 255, which IsYellow reads as yellow. The block spans x 20 to
    // 29 and y 16 to 23. The final flag, the time and a frame count are kept for the test to read.
    void Draw(TFastBMP& frame, bool final, int64_t time) override {
        TouchedArea = QRect(20, 16, 10, 8);
        for (int y = 16; y < 24; ++y) {
            for (int x = 20; x < 30; ++x) {
                uint8_t* pixel = frame.Pixel(x, y);
                pixel[0] = 0;
                pixel[1] = 255;
                pixel[2] = 255;
            }
        }
        Final = final;
        LastTime = time;
        ++Frames;
    }
    // Atomic because Draw runs from the player's hook while the test reads these on the main
    // thread.
    std::atomic<int> Frames{0};
    std::atomic<int64_t> LastTime{-1};
    std::atomic<bool> Final{false};
};

bool IsYellow(QRgb colour) {
    // Thresholds rather than exact values, so the colour can drift through the panel's picture.
    return qRed(colour) > 200 && qGreen(colour) > 200 && qBlue(colour) < 60;
}

class PreviewPlaybackTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so `folder` exists before `window` uses its path.
    // The window is destroyed before the engine it holds a reference to.
    PreviewPlaybackTest() : engine(LoadedEngine()), window(engine, folder.path() + "/") {
        // The layer list owns the layer through TLayerPtr; the fixture keeps a raw pointer only to
        // read the counters.
        layer = new TBlockLayer;
        InsertNewLayer(window.State().LayerList, TLayerPtr(layer));
        TSettingsStore(folder.path() + "/").Write(SettingKeys::SnapTips, false);
        // A fixed clock, so the snapshot file name checked below is known in advance.
        window.SetSnapshotClock([] { return QDateTime(QDate(2013, 3, 3), QTime(14, 5, 9)); });
    }

    // The copy's name gives the snapshot its base name, for example "clip" for clip.mp4.
    QString Copy(const char* clip, const QString& name) {
        const QString path = folder.filePath(name);
        QFile::copy(GeneratedClip(clip), path);
        return path;
    }
    // Playing shows the panel and hides Play.
    bool Playing() { return window.Play_Button->isHidden() && !window.Display_Panel->isHidden(); }

    TPromptRecorder prompts;
    QTemporaryDir folder;
    TCountingPlayerEngine engine;
    TForm1 window;
    TBlockLayer* layer = nullptr;
};

TEST_F(PreviewPlaybackTest, PlaysWithTheLayerPausesResumesAndSnapshots) {
    window.AddFiles({Copy("video_audio.mp4", "clip.mp4")});
    emit window.Play_Button->Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Playing() && layer->Frames >= 3; }, kWaitMs));
    EXPECT_TRUE(layer->Final);
    // The center of the block (25, 20) must be yellow and a point outside it, (5, 5), must not.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Display_Panel->Picture().isNull(); }, kWaitMs));
    const QImage shown = window.Display_Panel->Picture();
    EXPECT_TRUE(IsYellow(shown.pixel(25, 20)));
    EXPECT_FALSE(IsYellow(shown.pixel(5, 5)));

    emit window.Pause_Button->Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Play_Button->isHidden(); }, kWaitMs));
    // The time of the last drawn frame before the pause, so resuming can be detected by a later
    // time.
    const int64_t pausedAt = layer->LastTime;

    // The shown picture, watermark included, as a BMP named after the video and the moment.
    window.SnapBmpItem->trigger();
    emit window.Snap_Button->Click();
    // No folder key is stored, so the snapshot lands in the window's program folder, named after
    // clip.mp4 and the fixed clock.
    const QImage saved(folder.filePath("clip(2013-03-03 14.05.09).BMP"));
    ASSERT_FALSE(saved.isNull());
    // The snapshot keeps the clip's 64 × 48 size, and its block pixel shows the layer is included.
    EXPECT_EQ(saved.size(), QSize(64, 48));
    EXPECT_TRUE(IsYellow(saved.pixel(25, 20)));

    emit window.Play_Button->Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return layer->LastTime > pausedAt; }, kWaitMs));
    // One open in all: playing after the pause resumed the open file rather than opening it again.
    EXPECT_EQ(engine.Opens, 1) << "play after pause resumes";
    EXPECT_TRUE(Playing());
}

TEST_F(PreviewPlaybackTest, PlayingAfterTheEndOpensAgainAndMuteHoldsAcrossVideos) {
    window.AddFiles({Copy("silent.avi", "first.avi"), Copy("red.avi", "second.avi")});
    emit window.Play_Button->Click();
    emit window.Sound_Button->Click();
    ASSERT_TRUE(window.Player().Mute());
    // Both stream indices at −1 mark that playback has ended.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TPlayingStreams streams = window.Player().PlayingStreams();
            return streams.Video == -1 && streams.Audio == -1;
        },
        kWaitMs));
    // The end shows Play, which starts the video again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !window.Play_Button->isHidden() && window.Pause_Button->isHidden(); }, kWaitMs));
    const int framesOfTheFirstRun = layer->Frames;
    emit window.Play_Button->Click();
    // Checked right after the click, so playing from the end must open the file again before the
    // click returns.
    EXPECT_EQ(engine.Opens, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return layer->Frames > framesOfTheFirstRun; }, kWaitMs));

    QTest::mouseClick(window.VideoListView(), Qt::LeftButton, {}, QPoint(200, 10)); // the other video
    // Choosing another video hides the panel until Play is pressed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Display_Panel->isHidden(); }, kWaitMs));
    emit window.Play_Button->Click();
    EXPECT_EQ(window.Player().CurrentFile(), folder.filePath("first.avi"));
    // The mute set during the earlier video still holds for the newly opened one, and the Mute
    // button stays shown.
    EXPECT_TRUE(window.Player().Mute());
    EXPECT_FALSE(window.Mute_Button->isHidden());
}

} // namespace
