// The preview's window-free logic: the knob arithmetic, snapshot names, folders and files, and the
// per-frame hook shared with the conversion.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "pipeline/FrameHook.h"
#include "shell/PreviewControls.h"
#include "shell/Snapshot.h"

namespace {

using namespace PreviewControls;

TEST(PreviewControlsTest, KnobArithmetic) {
    // Each row pairs a label with a computed and an expected value, so one loop can check the seek
    // track, which runs from 445 to 814, and the volume track, which starts at 772. The seek
    // values fit a step of duration ÷ 370 rounded to the nearest microsecond: 185 s gives 500 000
    // and 369 steps give 184 500 000, 2702.7 becomes 2703, and 29 189 189.19 becomes 29 189 189.
    constexpr int64_t k185s = 185'000'000;
    struct Case {
        const char* what;
        int64_t actual;
        int64_t expected;
    } cases[] = {
        {"far right of 185 s seeks to 369 steps", SeekTargetTime(814, k185s), 184'500'000},
        {"origin seeks to 0", SeekTargetTime(445, k185s), 0},
        // 1 000 001 ÷ 370 = 2702.7: the step rounds up, not down.
        {"step is rounded", SeekTargetTime(446, 1'000'001), 2703},
        {"far right of a 3 h clip keeps 64 bits", SeekTargetTime(814, 10'800'000'000), 369 * 29'189'189LL},
        {"half the duration puts the knob at 630", SeekKnobForPosition(k185s / 2, k185s), 630},
        {"start puts it at 445", SeekKnobForPosition(0, k185s), 445},
        {"3 h position does not overflow", SeekKnobForPosition(10'799'000'000, 10'800'000'000), 814},
        {"a report past the end stays on the track", SeekKnobForPosition(k185s + 1'000'000, k185s), 814},
        {"unknown duration: knob stays home", SeekKnobForPosition(5'000'000, 0), 445},
        {"unknown duration: seek target 0", SeekTargetTime(700, 0), 0},
        {"unknown duration: seeking off", SeekEnabled(0), false},
        {"filled part of the knob at 630", SeekFillWidth(630), 184},
        {"filled part at home", SeekFillWidth(445), 0},
        {"seek knob may reach 814", SeekKnobMayMoveTo(814), true},
        {"seek knob may not reach 815", SeekKnobMayMoveTo(815), false},
        {"seek knob may not leave 445", SeekKnobMayMoveTo(444), false},
        {"volume knob 792 gives 120", VolumeForKnob(792), 120},
        {"volume knob at rest gives 240", VolumeForKnob(kVolumeKnobRest), 240},
        {"volume knob at the origin is silent", VolumeForKnob(772), 0},
        {"volume knob may reach 811", VolumeKnobMayMoveTo(811), true},
        {"volume knob may not reach 812 by a drag", VolumeKnobMayMoveTo(812), false},
        {"volume knob may not go left of 772", VolumeKnobMayMoveTo(771), false},
        {"volume track at 792", VolumeTrackWidth(792), 20},
    };
    for (const Case& c : cases) {
        // The label is streamed with each failure, so a failing row names itself.
        EXPECT_EQ(c.actual, c.expected) << c.what;
    }
}

// --- snapshots ----------------------------------------------------------------------------------

class SnapshotTest : public ::testing::Test {
protected:
    // The trailing slash lets callers append file and folder names directly, as the expected paths
    // do.
    QString ProgramFolder() const { return folder.path() + "/program/"; }
    // A fresh store over the same folder on each call, so every case reads what is on disk at that
    // moment.
    TSettingsStore Settings() const { return TSettingsStore(ProgramFolder()); }

    // The program folder is the last fallback for the snapshot folder and the place snapshots land
    // when nothing else is set, so it must exist before any test runs.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(ProgramFolder())); }

    // A 6 × 4 picture: red on the left half, blue on the right.
    static TFastBMP Picture(int bytesPerPixel) {
        // Byte 0 is set high on the right half and byte 2 on the left, which the comment above
        // reads as blue and red. Byte 1 is left as the constructor made it.
        TFastBMP picture(6, 4, bytesPerPixel);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                uint8_t* pixel = picture.Pixel(x, y);
                pixel[0] = x < 3 ? 0 : 255;
                pixel[2] = x < 3 ? 255 : 0;
                if (bytesPerPixel == 4) {
                    // Only the four-byte layout has an alpha byte, and it is made opaque.
                    pixel[3] = 255;
                }
            }
        }
        return picture;
    }

    // Passed as the clock to TakeSnapshot so that the stamp, and with it the file name, is known
    // in advance.
    static QDateTime FixedMoment() { return QDateTime(QDate(2013, 3, 3), QTime(14, 5, 9)); }

    // Each test gets its own temporary folder, which is removed when the fixture goes away.
    QTemporaryDir folder;
};

TEST_F(SnapshotTest, NameCarriesTheVideoAndTheMoment) {
    // The stamp is bracketed, zero-pads each field and puts dots between the time fields.
    EXPECT_EQ(SnapshotStamp(FixedMoment()), "(2013-03-03 14.05.09)");
    EXPECT_EQ(SnapshotStamp(QDateTime(QDate(2012, 11, 5), QTime(23, 59, 0))), "(2012-11-05 23.59.00)");
    // The name keeps everything before the last dot of the video's file name, so "my.clip"
    // survives. Then come the stamp and an upper-case extension chosen by the format.
    EXPECT_EQ(SnapshotPath("/pics/", "/videos/clip.avi", "(x)", TSnapFormat::Bmp), "/pics/clip(x).BMP");
    EXPECT_EQ(SnapshotPath("/pics/", "/videos/my.clip.mp4", "(x)", TSnapFormat::Jpeg),
              "/pics/my.clip(x).JPG");
}

// The cases show the order in which the folder is chosen: the stored folder (given a trailing
// slash) if it is an existing directory, else OutputPicture/ in the program folder if it exists,
// else the program folder itself.
TEST_F(SnapshotTest, FolderFallsBackWhenTheStoredOneIsNotAFolder) {
    const QString stored = folder.path() + "/shots";
    const QString outputPicture = ProgramFolder() + "OutputPicture/";
    // Opening for writing creates an empty file, so the last case stores a path that exists but is
    // not a folder.
    QFile(folder.path() + "/a file").open(QIODevice::WriteOnly);
    struct Case {
        const char* what;
        QString storedValue; // empty: key not written
        bool makeStored;
        bool makeOutputPicture;
        QString expected;
    } cases[] = {
        {"stored folder exists", stored, true, true, stored + "/"},
        {"stored folder deleted", stored, false, true, outputPicture},
        {"stored folder deleted, no OutputPicture", stored, false, false, ProgramFolder()},
        {"key missing", {}, false, true, outputPicture},
        {"stored path is a file", folder.path() + "/a file", false, false, ProgramFolder()},
    };
    for (const Case& c : cases) {
        // Both folders and the settings file are cleared first, so no case sees what an earlier
        // one left behind.
        QDir(stored).removeRecursively();
        QDir(outputPicture).removeRecursively();
        QFile::remove(Settings().FilePath());
        if (c.makeStored) {
            QDir().mkpath(stored);
        }
        if (c.makeOutputPicture) {
            QDir().mkpath(outputPicture);
        }
        if (!c.storedValue.isEmpty()) {
            TSettingsStore settings = Settings();
            settings.Write(SettingKeys::SnapDIR, c.storedValue);
        }
        // Separators are normalized so the comparison also holds where the function returns native
        // backslashes.
        EXPECT_EQ(QDir::fromNativeSeparators(SnapshotFolder(Settings())), c.expected) << c.what;
    }
}

// No folder key is written, so both files fall back to the program folder, as the expected path
// shows.
TEST_F(SnapshotTest, WritesReadablePicturesInTheChosenFormat) {
    TSettingsStore settings = Settings();
    for (TSnapFormat format : {TSnapFormat::Jpeg, TSnapFormat::Bmp}) {
        WriteSnapshotFormat(settings, format);
        const TSnapshotResult result = TakeSnapshot(Picture(4), "/videos/clip.avi", settings, FixedMoment);
        ASSERT_EQ(result.Outcome, TSnapshotResult::Saved);
        const char* extension = format == TSnapFormat::Jpeg ? "JPG" : "BMP";
        EXPECT_EQ(result.Path, ProgramFolder() + "clip(2013-03-03 14.05.09)." + extension);
        QImage read(result.Path);
        ASSERT_FALSE(read.isNull()) << extension;
        EXPECT_EQ(read.size(), QSize(6, 4));
        // JPEG at quality 100 keeps solid halves close; BMP keeps them exactly.
        const int tolerance = format == TSnapFormat::Jpeg ? 40 : 0;
        // Pixel (0, 0) lies in the red left half and (5, 3) in the blue right half.
        EXPECT_NEAR(qRed(read.pixel(0, 0)), 255, tolerance) << extension;
        EXPECT_NEAR(qBlue(read.pixel(0, 0)), 0, tolerance) << extension;
        EXPECT_NEAR(qBlue(read.pixel(5, 3)), 255, tolerance) << extension;
        EXPECT_NEAR(qRed(read.pixel(5, 3)), 0, tolerance) << extension;
    }
}

TEST_F(SnapshotTest, EmptyPictureSavesNothingAndAMissingFolderFails) {
    // An empty picture gives NothingShown, and the empty file list proves nothing was written.
    EXPECT_EQ(TakeSnapshot(TFastBMP(), "clip.avi", Settings(), FixedMoment).Outcome,
              TSnapshotResult::NothingShown);
    EXPECT_TRUE(QDir(ProgramFolder()).entryList(QDir::Files).isEmpty());

    // Every fallback is gone: the program folder itself.
    const TSettingsStore gone(folder.path() + "/gone/");
    EXPECT_EQ(TakeSnapshot(Picture(3), "clip.avi", gone, FixedMoment).Outcome, TSnapshotResult::Failed);
}

// --- the per-frame hook -------------------------------------------------------------------------

// Paints a white square at (2, 1) of size 3 whose green byte tells the frame time in seconds.
class TSquareLayer : public TLayer {
public:
    TSquareLayer() : TLayer(lkShape) {}
    // The time is truncated to whole seconds for the green byte, so 7 000 000 µs gives 7.
    // TouchedArea matches the painted loops: x 2 to 4, y 1 to 3.
    void Draw(TFastBMP& frame, bool, int64_t time) override {
        TouchedArea = QRect(2, 1, 3, 3);
        for (int y = 1; y < 4; ++y) {
            for (int x = 2; x < 5; ++x) {
                uint8_t* pixel = frame.Pixel(x, y);
                pixel[0] = 255;
                pixel[1] = static_cast<uint8_t>(time / 1'000'000);
                pixel[2] = 255;
            }
        }
    }
};

class FrameHookTest : public ::testing::Test {
protected:
    // One visible square layer, an 8 × 6 four-byte frame filled so that byte 0 reads 10 outside
    // the square, and a time of 7 s.
    FrameHookTest() {
        InsertNewLayer(state.LayerList, TLayerPtr(new TSquareLayer));
        info.HookFrame = TFastBMP(8, 6, 4);
        info.HookFrame.FillColor(10, 20, 30);
        info.HookTime = 7'000'000;
    }
    TShellState state;
    THookInfo info;
};

TEST_F(FrameHookTest, DrawsLayersAtTheFrameTimeAndReportsTheirArea) {
    // A second, hidden square layer; the expected rects show it neither draws nor reports an area.
    state.LayerList.push_back(TLayerPtr(new TSquareLayer));
    state.LayerList.back()->Visible = false;
    RunFrameHook(state, info, TEffectTurn::SkipWhenBusy);
    EXPECT_EQ(info.HookFrame.Pixel(3, 2)[1], 7);
    EXPECT_EQ(info.HookFrame.Pixel(0, 0)[0], 10); // outside the square, untouched
    EXPECT_TRUE(info.TouchedReported);
    EXPECT_EQ(info.TouchedRects, std::vector<QRect>{QRect(2, 1, 3, 3)}); // the hidden layer adds nothing
}

TEST_F(FrameHookTest, AnEffectTouchesTheWholeFrameUnlessThePassIsBusy) {
    state.EffectSettings.Lightness = 100;
    // A copy, so that `info` stays unprocessed for the busy-pass half below.
    THookInfo waited = info;
    RunFrameHook(state, waited, TEffectTurn::Wait);
    EXPECT_GT(waited.HookFrame.Pixel(0, 0)[0], 10);
    // With the effect applied, the reported area becomes the whole 8 × 6 frame instead of the
    // layer's square.
    EXPECT_EQ(waited.TouchedRects, std::vector<QRect>{QRect(0, 0, 8, 6)});

    // Hold a pass open on another thread: the preview's turn skips the effect instead of waiting.
    std::promise<void> entered, release;
    // Shared, so the lambda can capture it by value and stay copyable; the promise itself cannot
    // be copied.
    std::shared_future<void> released = release.get_future().share();
    // Only the first call blocks: it signals that the pass is running, then holds it until
    // released. Any later calls return at once.
    state.EffectPass.SetProcessMessages([&entered, released, first = true]() mutable {
        if (first) {
            first = false;
            entered.set_value();
            released.wait();
        }
    });
    TFastBMP other(8, 6, 4);
    // The holder runs a pass on another frame so that the pass is busy while the hook runs.
    std::thread holder([&] { state.EffectPass.ApplyEffects(other, true); });
    entered.get_future().wait();
    RunFrameHook(state, info, TEffectTurn::SkipWhenBusy);
    // The pass is released only after the hook returns, so if the hook waited for the pass instead
    // of skipping it, the test would hang here.
    release.set_value();
    holder.join();
    // Byte 0 is still 10, so the effect was skipped. The square is still drawn, and only its area
    // is reported.
    EXPECT_EQ(info.HookFrame.Pixel(0, 0)[0], 10);
    EXPECT_EQ(info.HookFrame.Pixel(3, 2)[1], 7);
    EXPECT_EQ(info.TouchedRects, std::vector<QRect>{QRect(2, 1, 3, 3)});
}

} // namespace
