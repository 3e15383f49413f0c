// Shortened paths, numbers and the probe report's texts as the list and "Video Info" show them.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "pipeline/NumberText.h"
#include "pipeline/ProbeReportReader.h"
#include "pipeline/ShortenPath.h"
#include "shell/VideoInfoTexts.h"

namespace {

// A report laid out as the decoder writes it.
const QString kReport = QStringLiteral(
    "File Name: /videos/Beach, day one.mp4\r"
    "File Size: 12.34 mb\r"
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '/videos/Beach, day one.mp4':\r"
    "  Duration: 00:01:02.50, start: 0.000000, bitrate: 1234 kb/s\r"
    "    Stream #0:0(und): Video: h264 (High) (avc1 / 0x31637661), yuv420p, 1280x720, 25 fps\r"
    "    Stream #0:1(und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, stereo, fltp, 128 kb/s\r");

TEST(ShortenPathTest, ReplacesDirectoriesFromTheFileUpwards) {
    struct Case {
        QString path;
        int limit;
        QChar separator;
        QString expected;
    } cases[] = {
        {"C:\\Videos\\Holiday 2012\\Beach trip with friends\\Day one\\clip.avi", 45, '\\',
         "C:\\Videos\\Holiday 2012\\..\\clip.avi"},
        {"/home/user/Videos/Holiday 2012/Beach trip with friends/Day 1/clip.avi", 45, '/',
         "/home/user/Videos/Holiday 2012/../clip.avi"},
        {"/home/user/videos/holidays/forty-five-chr.mp4", 45, '/',
         "/home/user/videos/holidays/forty-five-chr.mp4"},
        // A file name too long on its own: cut, with ".." after it.
        {"/v/" + QString(50, 'x') + ".avi", 10, '/', "/../xxxxxx.."},
    };
    // Case 2 is exactly 45 characters long with a limit of 45 and stays unchanged, so the limit
    // includes its last character; case 0, at 63, has to be shortened.
    ASSERT_EQ(cases[2].path.size(), 45);
    ASSERT_EQ(cases[0].path.size(), 63);
    for (const Case& c : cases) {
        EXPECT_EQ(ShortenPath(c.path, c.limit, c.separator), c.expected) << c.path.toStdString();
    }
    // Runs of separators give empty directory names; the loop still ends within the limit.
    EXPECT_LE(ShortenPath(QString(60, '/') + "a", 5, '/').size(), 7);
}

// 30000/1001 is 29.97002 and 24000/1001 is 23.976, rounded to two decimals as "23.98"; a whole
// rate such as 25 shows no decimals, and a negative rate gives an empty text.
TEST(NumberTextTest, TwoDecimalsAndGeneralNumbers) {
    EXPECT_EQ(FrameRateText(25, 1), "25");
    EXPECT_EQ(FrameRateText(30000, 1001), "29.97");
    EXPECT_EQ(FrameRateText(24000, 1001), "23.98");
    EXPECT_EQ(FrameRateText(-1, -1), "");
    // A value below 1 loses its leading zero.
    EXPECT_EQ(TwoDecimalsText(0.5), ".5");
    EXPECT_EQ(TwoDecimalsText(12.1), "12.1");
    EXPECT_EQ(GeneralNumberText(128000 / 1000.0), "128");
    // 127.999 keeps all three decimals, while 128.0 shows none.
    EXPECT_EQ(GeneralNumberText(127999 / 1000.0), "127.999");
}

TEST(ProbeReportReaderTest, ListFieldsComeFromTheReport) {
    // The list shows the report's 00:01:02.50 cut to whole seconds, and its "mb" as "MB".
    EXPECT_EQ(ReportDurationText(kReport), "00:01:02");
    EXPECT_EQ(ReportFileSizeText(kReport), "12.34 MB");
    EXPECT_EQ(ReportCodecWord(kReport, "Video: "), "h264");
    EXPECT_EQ(ReportCodecWord(kReport, "Audio: "), "aac");
    // A report without the "Audio: " label gives an empty codec.
    EXPECT_EQ(ReportCodecWord("Duration: 00:00:01.00\r", "Audio: "), "");
    // The stream's own rate wins when it is plausible; else the report's total.
    EXPECT_EQ(ListVideoBitrateText(kReport, 2500000), "2500");
    // 2500000 bps gives "2500"; 5000000 and -1 both fall back to the report's 1234 kb/s.
    EXPECT_EQ(ListVideoBitrateText(kReport, 5000000), "1234");
    EXPECT_EQ(ListVideoBitrateText(kReport, -1), "1234");
    EXPECT_EQ(ListAudioBitrateText(-1), "128");
    EXPECT_EQ(ListAudioBitrateText(96000), "96");
    EXPECT_FALSE(ReportShowsSinglePicture(kReport));
    // 0.04 s, one frame at 25 fps, counts as a single picture.
    EXPECT_TRUE(ReportShowsSinglePicture("  Duration: 00:00:00.040000\r"));
}

// The video fields are width, height, bit rate, the frame rate as 25/1 and the aspect ratio.
TEST(VideoInfoTextsTest, FillsTheTwelveBoxes) {
    TVideoStreamInfo video{1280, 720, 2500000, 25, 1, 16.0 / 9};
    TAudioStreamInfo audio{2, 128000, 44100};
    const QDateTime created(QDate(2024, 3, 7), QTime(9, 5, 1));
    const TVideoInfoTexts texts = BuildVideoInfoTexts(kReport, video, audio, created);
    EXPECT_EQ(texts.FileName, "Beach, day one.mp4");
    // Unlike the list, Video Info keeps the hundredths of the duration and the report's lowercase
    // "mb".
    EXPECT_EQ(texts.Duration, "00:01:02.50");
    EXPECT_EQ(texts.BitRate, "2500 kbps");
    EXPECT_EQ(texts.FileSize, "12.34 mb");
    // The date is written as year-month-day, a comma, then hours, minutes and seconds.
    EXPECT_EQ(texts.Created, "2024-03-07,09:05:01");
    EXPECT_EQ(texts.VideoCodec, "h264");
    EXPECT_EQ(texts.Resolution, "1280 X 720 pixels");
    EXPECT_EQ(texts.FrameRate, "25 fps");
    EXPECT_EQ(texts.AudioCodec, "aac");
    EXPECT_EQ(texts.AudioBitRate, "128 kbps");
    EXPECT_EQ(texts.SampleRate, "44100 Hz");
    EXPECT_EQ(texts.Channels, "2");

    // Unknown stream rate: the report's total. No audio: the four audio boxes stay empty.
    video.BitRate = 0;
    const TVideoInfoTexts silent =
        BuildVideoInfoTexts(QString(kReport).remove(QRegularExpression("    Stream #0:1[^\r]*\r")), video,
                            TAudioStreamInfo{}, created);
    // With a bit rate of 0, the report's text is taken word for word, "kb/s" included, instead of
    // a "kbps" text.
    EXPECT_EQ(silent.BitRate, "1234 kb/s");
    EXPECT_EQ(silent.AudioCodec, "");
    EXPECT_EQ(silent.AudioBitRate, "");
    EXPECT_EQ(silent.SampleRate, "");
    EXPECT_EQ(silent.Channels, "");
}

TEST(VideoInfoTextsTest, ValuesEndAtACommaOrLineEndWithinTheirWindow) {
    // The value stops at the first comma.
    EXPECT_EQ(InfoReportValue("Duration: 00:00:01.00, start", "Duration: "), "00:00:01.00");
    const QString longValue = "File Size: " + QString(60, 'x');
    // The window is 51 characters counted from the start of the label; the 11-character "File
    // Size: " leaves 40 of the 60 x's.
    EXPECT_EQ(InfoReportValue(longValue, "File Size: "), QString(51 - 11, 'x'));
    EXPECT_EQ(InfoReportValue("nothing here", "bitrate: "), "");
}

} // namespace
