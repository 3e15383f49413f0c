// Adding files to the list with the real decoder: records, rejects and repeats.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ForwardingDecoder.h"
#include "ShellFixtures.h"
#include "pipeline/VideoProbe.h"
#include "shell/VideoAdding.h"
#include "shell/VideoSelection.h"

namespace {

// Counts the files the list asks the decoder to open, and its seeks and decoded pictures.
class CountingDecoder : public TForwardingDecoder {
public:
    using TForwardingDecoder::TForwardingDecoder;
    // Each name is recorded before forwarding, so a test can tell which candidates reached the
    // decoder and which were turned away by name alone.
    bool Open(const QString& fileName, const QString& formatName) override {
        Opened << fileName;
        return TForwardingDecoder::Open(fileName, formatName);
    }
    // Counts every seek, including those made for a thumbnail, so a probe without one can be shown
    // to make none.
    bool Seek(int64_t timeUs) override {
        ++Seeks;
        return TForwardingDecoder::Seek(timeUs);
    }
    // Counts each decoded picture the probe asks for.
    bool DecodeFrame() override {
        ++Decoded;
        return TForwardingDecoder::DecodeFrame();
    }

    QStringList Opened;
    int Seeks = 0;
    int Decoded = 0;
};

class VideoAddingTest : public ::testing::Test {
protected:
    // Passes empty hooks, so no closing check or other callback runs between files.
    TAddReport Add(const QStringList& paths, const TAddOptions& options = {}) {
        return AddVideoFiles(state, decoder, paths, {}, options);
    }

    TShellState state;
    // Wraps a fresh engine decoder, so the counters start at zero for each test.
    CountingDecoder decoder{LoadedEngine().NewDecoder()};
};

TEST_F(VideoAddingTest, ProbedVideosBecomeRecords) {
    const QString withAudio = GeneratedClip("video_audio.mp4");
    const QString silent = GeneratedClip("silent.avi");
    const TAddReport report = Add({withAudio, silent});
    EXPECT_EQ(report.Rejected.Count(), 0);
    ASSERT_EQ(state.VideoList.size(), 2u);
    // Selecting is the window's, after its messages.
    EXPECT_EQ(state.SelectedVideo, -1);
    EXPECT_FALSE(state.VideoList[1]->Selected);

    const TList_item& first = *state.VideoList[0];
    EXPECT_EQ(first.FileName, withAudio);
    EXPECT_EQ(first.DurationText, "00:00:01");
    EXPECT_EQ(first.Width, 64);
    EXPECT_EQ(first.Height, 48);
    EXPECT_EQ(first.VideoCodec, "mpeg4");
    EXPECT_EQ(first.AudioCodec, "aac");
    EXPECT_EQ(first.AudioChannels, 2);
    EXPECT_EQ(first.FrameRateText, "25");
    EXPECT_TRUE(first.FileSizeText.endsWith(" KB")) << first.FileSizeText.toStdString();
    EXPECT_NEAR(first.Duration, 1000000, 50000);
    // The 64 × 48 picture sits unscaled in the middle of a black 100 × 80 thumbnail.
    ASSERT_EQ(first.Thumbnail.Width(), 100);
    ASSERT_EQ(first.Thumbnail.Height(), 80);
    EXPECT_EQ(first.Thumbnail.Pixel(5, 5)[1], 0);
    const uint8_t* middle = first.Thumbnail.Pixel(50, 40);
    EXPECT_GT(middle[0] + middle[1] + middle[2], 60);

    const TList_item& second = *state.VideoList[1];
    EXPECT_EQ(second.AudioChannels, -1);
    EXPECT_EQ(second.AudioCodec, "");
    EXPECT_EQ(second.AudioBitrateText, "128");
}

// A run without a list (the renderer) probes the same record without the thumbnail: one open,
// one decoded picture to know the file is readable, no seek.
TEST_F(VideoAddingTest, ProbingWithoutAThumbnailDecodesOnePicture) {
    const QString clip = GeneratedClip("video_audio.mp4");
    const std::unique_ptr<TList_item> listed = ProbeVideo(decoder, clip);
    // The listing probe above is cleared from the counters, so only the skip-thumbnail probe is
    // measured.
    decoder.Opened.clear();
    decoder.Seeks = decoder.Decoded = 0;
    const std::unique_ptr<TList_item> run = ProbeVideo(decoder, clip, TProbeThumbnail::Skip);
    ASSERT_TRUE(listed && run);
    EXPECT_EQ(decoder.Opened.size(), 1);
    EXPECT_EQ(decoder.Seeks, 0);
    EXPECT_EQ(decoder.Decoded, 1);
    EXPECT_TRUE(run->Thumbnail.IsEmpty());
    EXPECT_EQ(listed->Thumbnail.Width(), 100);
    // Apart from the thumbnail, both probes must produce the same record fields.
    EXPECT_EQ(run->Duration, listed->Duration);
    EXPECT_EQ(run->DurationText, listed->DurationText);
    EXPECT_EQ(run->FrameRateText, listed->FrameRateText);
    EXPECT_EQ(run->VideoCodec, listed->VideoCodec);
    EXPECT_EQ(run->Width, listed->Width);
    EXPECT_EQ(run->AudioChannels, listed->AudioChannels);
}

// A clip shown turned (as phones record upright video) is listed with its shown size and an
// upright thumbnail.
TEST_F(VideoAddingTest, TurnedVideoIsListedUpright) {
    Add({GeneratedClip("rotated.mp4")});
    ASSERT_EQ(state.VideoList.size(), 1u);
    const TList_item& item = *state.VideoList[0];
    EXPECT_EQ(item.Width, 48);
    EXPECT_EQ(item.Height, 64);
    // The shown size is 48 wide by 64 high, so 48 / 64 = 0.75.
    EXPECT_NEAR(item.AspectRatio, 0.75, 1e-3);
    // The 48 × 64 picture sits unscaled in the middle of the 100 × 80 thumbnail, from (26, 8).
    const uint8_t* bottomLeft = item.Thumbnail.Pixel(26 + 4, 8 + 60);
    const uint8_t* topLeft = item.Thumbnail.Pixel(26 + 4, 8 + 4);
    EXPECT_GT(bottomLeft[2], 200);
    EXPECT_LT(bottomLeft[0], 60);
    EXPECT_GT(topLeft[0], 200);
    EXPECT_LT(topLeft[2], 60);
}

TEST_F(VideoAddingTest, RepeatedStillAndUnreadableFilesAreReported) {
    const QString clip = GeneratedClip("silent.avi");
    Add({clip});
    QTemporaryDir folder;
    QStringList unreadable;
    for (int i = 1; i <= 12; ++i) {
        unreadable << folder.filePath(QStringLiteral("broken%1.avi").arg(i));
        QFile file(unreadable.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a video at all");
    }
    // The clip is already listed, the PNG is not a video, and twelve files hold only text. That
    // gives one repeat and thirteen rejects, and the list stays at one record.
    const TAddReport report = Add(QStringList{clip, GeneratedClip("picture.png")} + unreadable);
    EXPECT_EQ(state.VideoList.size(), 1u);

    ASSERT_EQ(report.AlreadyListed.Count(), 1);
    EXPECT_EQ(AlreadyListedMessage(report.AlreadyListed),
              "Below file has been added to list, please don't repeat the adding.\n\n" + clip + "\n");

    ASSERT_EQ(report.Rejected.Count(), 13);
    const QString rejected = RejectedFilesMessage(report.Rejected);
    // The message gives the total in parentheses, then the PNG, then names up to the eighth
    // unreadable file.
    EXPECT_TRUE(rejected.startsWith("Lumetra Pro does not recognizing files (13):\n\n" +
                                    GeneratedClip("picture.png")));
    EXPECT_TRUE(rejected.contains(unreadable[7] + "\n")); // the ninth name
    EXPECT_FALSE(rejected.contains(unreadable[8]));       // the tenth is not named
    // After nine names the message ends with an ellipsis instead of naming the other four.
    EXPECT_TRUE(rejected.endsWith(unreadable[7] + "\n......"));
}

TEST_F(VideoAddingTest, FolderSkipsUnknownExtensionsWithoutOpeningThem) {
    QTemporaryDir folder;
    QFile::copy(GeneratedClip("silent.avi"), folder.filePath("clip.avi"));
    QFile notes(folder.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("hello");
    notes.close();
    QFile hidden(folder.filePath(".hidden.avi"));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    QDir(folder.path()).mkdir("sub.avi");

    // With folder rules, the empty hidden file and the directory named sub.avi are neither listed
    // nor rejected. The text file is rejected without being opened.
    const TAddReport report = Add(FolderVideoCandidates(folder.path()), {.FolderRules = true, .Beep = {}});
    ASSERT_EQ(state.VideoList.size(), 1u);
    EXPECT_EQ(state.VideoList[0]->FileName, QDir::toNativeSeparators(folder.filePath("clip.avi")));
    EXPECT_EQ(report.Rejected.Count(), 1);
    // A single reject uses the "file: 1" wording and native separators.
    EXPECT_EQ(RejectedFilesMessage(report.Rejected),
              "Lumetra Pro does not recognizing file: 1\n\n" +
                  QDir::toNativeSeparators(folder.filePath("notes.txt")) + "\n");
    // The decoder opened only the real clip, which shows the extension check comes before any
    // open.
    EXPECT_EQ(decoder.Opened, QStringList{state.VideoList[0]->FileName});
}

// The editors copy frames from the same decoder and expect 24-bit pictures without asking.
TEST_F(VideoAddingTest, ProbingLeavesTheDecoderAtTwentyFourBits) {
    // A 32-bit output depth set beforehand must not survive the probe. Both the thumbnail and a
    // later frame copy come out at 3 bytes per pixel.
    decoder.SetOutputDepth(32);
    Add({GeneratedClip("video_audio.mp4")});
    ASSERT_EQ(state.VideoList.size(), 1u);
    EXPECT_EQ(state.VideoList[0]->Thumbnail.BytesPerPixel(), 3);

    ASSERT_TRUE(decoder.Open(GeneratedClip("silent.avi"), {}));
    ASSERT_TRUE(decoder.DecodeNextVideoFrame());
    TFastBMP frame;
    ASSERT_TRUE(decoder.CopyPicture(frame));
    decoder.Close();
    EXPECT_EQ(frame.BytesPerPixel(), 3);
    EXPECT_EQ(frame.Width(), 64);
}

TEST_F(VideoAddingTest, AddingStopsOnceTheWindowCloses) {
    int probed = 0;
    // The hook's first call leaves Closing false and its second call sets it. Only one of the two
    // clips ends up listed, so adding stops once Closing is seen.
    const TAddHooks hooks{[&] { state.Closing = probed++ == 1; }, {}};
    AddVideoFiles(state, decoder, {GeneratedClip("silent.avi"), GeneratedClip("video_audio.mp4")}, hooks);
    EXPECT_EQ(state.VideoList.size(), 1u);
}

// Selection bookkeeping on plain records.
TEST(VideoSelectionTest, RemoveAndClearKeepTheSelectionOnARecord) {
    TShellState state;
    for (int i = 0; i < 3; ++i) {
        state.VideoList.push_back(std::make_unique<TList_item>());
    }
    // Selects index 2, the last of three records.
    SelectLastVideo(state);
    EXPECT_FALSE(SelectVideoRow(state, 2)); // already selected
    EXPECT_FALSE(SelectVideoRow(state, 3)); // past the end
    ASSERT_TRUE(RemoveSelectedVideo(state));
    // Removing the selected last record moves the selection to the new last index, 1.
    EXPECT_EQ(state.SelectedVideo, 1); // the new last one
    EXPECT_TRUE(state.VideoList[1]->Selected);

    ASSERT_TRUE(SelectVideoRow(state, 0));
    // Selecting another row clears the previous record's Selected flag.
    EXPECT_FALSE(state.VideoList[1]->Selected);
    ASSERT_TRUE(RemoveSelectedVideo(state));
    // Removing row 0 keeps the selection at index 0, now held by the record that moved up.
    EXPECT_EQ(state.SelectedVideo, 0); // the record that moved up
    EXPECT_TRUE(state.VideoList[0]->Selected);

    ASSERT_TRUE(RemoveSelectedVideo(state));
    EXPECT_EQ(state.SelectedVideo, -1);
    // With nothing selected, removal reports false.
    EXPECT_FALSE(RemoveSelectedVideo(state));

    state.VideoList.push_back(std::make_unique<TList_item>());
    SelectLastVideo(state);
    // Clearing empties the list and resets the selection to -1.
    ClearVideos(state);
    EXPECT_TRUE(state.VideoList.empty());
    EXPECT_EQ(state.SelectedVideo, -1);
}

} // namespace
