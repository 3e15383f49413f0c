// Colours through the engine, judged as a viewer sees them: a player decodes an output by the
// colour tags it carries (or, untagged, by the guess players make), so a watermark's colours and
// the picture around them must come out as chosen when read that way. Also the tags themselves,
// the decoder's pictures, and stream copies keeping their source's tags.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include "ColourMaths.h"
#include "MediaTestSupport.h"

namespace {

constexpr double kUnseen = 1.0;       // CIEDE2000 under which people see no difference
constexpr uint32_t kGreen = 0x00A651; // the green clips' picture
const uint32_t kBrandColours[] = {0xE30613, 0x0057B8, 0xFFD700, 0x00A651, 0xFFFFFF, 0x800080};

// Where the hook paints brand colour `index`: 32×32 at even positions, so that whole 4:2:0 chroma
// samples lie inside.
QRect Patch(int index) {
    return {32 + 48 * index, 32, 32, 32};
}

// A point of the picture no patch touches, on even coordinates.
QPoint Background(int width, int height) {
    return {width / 2 & ~1, height * 3 / 4 & ~1};
}

// Matrix, primaries, transfer and range as ffprobe names them.
struct ColourTags {
    const char* matrix;
    const char* primaries;
    const char* transfer;
    const char* range;
};

constexpr ColourTags kPalTags = {"bt470bg", "bt470bg", "smpte170m", "tv"};
constexpr ColourTags kHdTags = {"bt709", "bt709", "bt709", "tv"};
constexpr ColourTags kFullHdTags = {"bt709", "bt709", "bt709", "pc"};
constexpr ColourTags kHlgTags = {"bt2020nc", "bt2020", "arib-std-b67", "tv"};
constexpr ColourTags kNoTags = {"unknown", "unknown", "unknown", "unknown"};
// What an output of an untagged SD source says: BT.601 as players read it. NTSC's names are
// written below 576 lines; either BT.601 name decodes alike in the checks below.
constexpr ColourTags kGuessedSdTags = {"smpte170m", "smpte170m", "smpte170m", "tv"};

std::string TagsText(const ColourTags& tags) {
    return std::string(tags.matrix) + "/" + tags.primaries + "/" + tags.transfer + "/" + tags.range;
}

std::string TagsText(const ProbedStream& stream) {
    return QStringLiteral("%1/%2/%3/%4")
        .arg(stream.colorSpace, stream.colorPrimaries, stream.colorTransfer, stream.colorRange)
        .toStdString();
}

std::string HexText(uint32_t rgb) {
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper().toStdString();
}

std::string ColourText(const Srgb& colour) {
    return QStringLiteral("R'G'B' %1,%2,%3")
        .arg(colour.r * 255, 0, 'f', 1)
        .arg(colour.g * 255, 0, 'f', 1)
        .arg(colour.b * 255, 0, 'f', 1)
        .toStdString();
}

struct GreenSource {
    const char* fixture;
    ColourTags tags;
    const char* pixelFormat;
    int width;
    int height;
    bool hdr;
};

const GreenSource kSources[] = {
    {"green_pal.mp4", kPalTags, "yuv420p", 720, 576, false},
    {"green_hd.mp4", kHdTags, "yuv420p", 1280, 720, false},
    {"green_phone.mp4", kFullHdTags, "yuvj420p", 1080, 1920, false},
    {"green_untagged_hd.mp4", kNoTags, "yuv420p", 1280, 720, false},
    {"green_untagged_small.mp4", kNoTags, "yuv420p", 426, 240, false},
    {"green_hlg.mp4", kHlgTags, "yuv420p10le", 426, 240, true},
};

// The second picture of a file as Debian's ffmpeg decodes it, in its own 8-bit 4:2:0 codes (the
// first is drawn before the hook has said how it draws).
class YuvPicture {
public:
    // Empty when ffmpeg fails or the picture is not 8-bit 4:2:0 of that size.
    QString Read(const QString& file, int width, int height) {
        width_ = width;
        height_ = height;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", file, "-vf", "select=eq(n\\,1)",
                                                "-frames:v", "1", "-f", "rawvideo", "-"});
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
            return QString::fromLocal8Bit(ffmpeg.readAllStandardError());
        }
        codes_ = ffmpeg.readAllStandardOutput();
        const qsizetype expected =
            qsizetype(width) * height + 2 * qsizetype(ChromaWidth()) * ((height + 1) / 2);
        return codes_.size() == expected ? QString()
                                         : QStringLiteral("%1 bytes, not 8-bit 4:2:0 of %2×%3")
                                               .arg(codes_.size())
                                               .arg(width)
                                               .arg(height);
    }

    // The colour at an even point, with the chroma sample that covers it.
    Srgb ColourAt(QPoint point, const YuvCoding& coding) const {
        const qsizetype lumaSize = qsizetype(width_) * height_;
        const qsizetype chromaSize = qsizetype(ChromaWidth()) * ((height_ + 1) / 2);
        const qsizetype chroma = qsizetype(point.y() / 2) * ChromaWidth() + point.x() / 2;
        return DecodeYuv(Code(qsizetype(point.y()) * width_ + point.x()), Code(lumaSize + chroma),
                         Code(lumaSize + chromaSize + chroma), coding);
    }

private:
    int ChromaWidth() const { return (width_ + 1) / 2; }
    int Code(qsizetype offset) const { return static_cast<uint8_t>(codes_[offset]); }

    QByteArray codes_;
    int width_ = 0;
    int height_ = 0;
};

// Published pairs of the CIEDE2000 test data (Sharma, Wu and Dalal 2005).
TEST(ColourMaths, Ciede2000MatchesPublishedPairs) {
    struct Pair {
        Lab first;
        Lab second;
        double difference;
    };
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const Pair& pair : pairs) {
        EXPECT_NEAR(Ciede2000(pair.first, pair.second), pair.difference, 1e-4);
        EXPECT_NEAR(Ciede2000(pair.second, pair.first), pair.difference, 1e-4);
    }
    const Lab white = LabFromSrgb(SrgbFromHex(0xFFFFFF));
    EXPECT_NEAR(white.l, 100, 0.01);
    EXPECT_NEAR(white.a, 0, 0.01);
    EXPECT_NEAR(white.b, 0, 0.01);
}

// Codes ffmpeg's scaler made for #00A651 decode to it only by their own matrix and range: the
// decoding is what shows a wrong conversion.
TEST(ColourMaths, CodesDecodeByTheirMatrixAndRange) {
    struct Case {
        int y, u, v;
        const char* matrix;
        const char* range;
        const char* pixelFormat;
        int width, height;
        bool green;
    };
    const Case cases[] = {
        {108, 115, 61, "bt470bg", "tv", "yuv420p", 720, 576, true},
        {108, 115, 61, "unknown", "unknown", "yuv420p", 426, 240, true},
        {108, 115, 61, "unknown", "unknown", "yuv420p", 1280, 720, false},
        {123, 107, 59, "unknown", "unknown", "yuv420p", 1280, 720, true},
        {123, 107, 59, "unknown", "unknown", "yuv420p", 720, 1280, true}, // upright phone video is HD too
        {123, 107, 59, "smpte170m", "tv", "yuv420p", 1280, 720, false},
        {125, 105, 49, "bt709", "pc", "yuvj420p", 1080, 1920, true},
        {125, 105, 49, "unknown", "unknown", "yuvj420p", 1080, 1920, true},
        {125, 105, 49, "bt709", "tv", "yuv420p", 1080, 1920, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "," << c.u << "," << c.v << " " << c.matrix << " "
                                        << c.range << " " << c.width << "x" << c.height);
        const std::optional<YuvCoding> coding =
            PlayerCoding(c.matrix, c.range, c.pixelFormat, c.width, c.height);
        ASSERT_TRUE(coding.has_value());
        const double difference = DeltaE2000(DecodeYuv(c.y, c.u, c.v, *coding), SrgbFromHex(kGreen));
        if (c.green) {
            EXPECT_LE(difference, kUnseen);
        } else {
            EXPECT_GT(difference, 2 * kUnseen);
        }
    }
    EXPECT_FALSE(PlayerCoding("smpte240m", "tv", "yuv420p", 64, 48).has_value());
}

TEST(ColourFixtures, CarryTheirTags) {
    for (const GreenSource& source : kSources) {
        SCOPED_TRACE(source.fixture);
        const ProbedStream video = Probe(Fixture(source.fixture)).First("video");
        EXPECT_EQ(TagsText(video), TagsText(source.tags));
        EXPECT_EQ(video.pixelFormat, QLatin1String(source.pixelFormat));
        EXPECT_EQ(video.width, source.width);
        EXPECT_EQ(video.height, source.height);
    }
}

// One conversion with the watermark hook: the source, the output's option text, the tags the
// output must carry, whether the untouched green must survive (not for HDR, which is
// tone-mapped), and whether the hook draws on the picture's bitmap instead of apart from it (as
// with effects on).
struct Drawing {
    const char* name;
    const char* source;
    const char* fileName;
    const char* options;
    ColourTags tags;
    bool greenKept;
    bool onBitmap = false;
};

std::ostream& operator<<(std::ostream& out, const Drawing& drawing) {
    return out << drawing.name;
}

class DrawnColours : public testing::TestWithParam<Drawing> {};

// Paints the brand colours and says so, as the program's hook does.
void PaintPatches(THookInfo& info) {
    info.TouchedReported = true;
    info.TouchedRects.clear();
    for (int index = 0; index < 6; ++index) {
        const QRect patch = Patch(index);
        const uint32_t rgb = kBrandColours[index];
        for (int y = patch.top(); y <= patch.bottom(); ++y) {
            for (int x = patch.left(); x <= patch.right(); ++x) {
                uint8_t* pixel = info.HookFrame.Pixel(x, y);
                pixel[0] = rgb & 0xFF;
                pixel[1] = (rgb >> 8) & 0xFF;
                pixel[2] = (rgb >> 16) & 0xFF;
                pixel[3] = 255;
            }
        }
        info.TouchedRects.push_back(patch);
    }
}

// The same patches drawn apart from the picture, as the program's hook draws layers without
// effects: opaque, so their premultiplied colours are the colours.
void PaintPatchesApart(THookInfo& info) {
    info.DrawsApart = true;
    if (info.ApartOffer == TApartOffer::Question) {
        info.ApartAnswer = TApartAnswer::NeedCanvas;
        return;
    }
    PaintPatches(info);
    info.ApartAnswer = info.ApartOffer == TApartOffer::Canvas ? TApartAnswer::Drawn : TApartAnswer::None;
}

TEST_P(DrawnColours, AreSeenAsChosenByTheOutputsTags) {
    const Drawing& drawing = GetParam();
    const QString input = Fixture(drawing.source);
    ASSERT_FALSE(input.isEmpty());
    QTemporaryDir folder;
    const QString output = folder.filePath(drawing.fileName);
    auto encoder = Engine().NewEncoder();
    encoder->SetOnVideoInputHook(drawing.onBitmap ? PaintPatches : PaintPatchesApart);
    const int task = encoder->AddTask(input, {input, {}});
    ASSERT_GE(encoder->SetOutput(task, output, {output, drawing.options, true, 32}), 0)
        << encoder->LastErrorText().toStdString();
    const auto events = RunToEnd(*encoder);
    ASSERT_FALSE(events.empty());
    ASSERT_TRUE(events[0].TaskCompleted) << events[0].FailureMessage.toStdString();

    const ProbedStream video = Probe(output).First("video");
    EXPECT_EQ(TagsText(video), TagsText(drawing.tags));
    const std::optional<YuvCoding> coding =
        PlayerCoding(video.colorSpace, video.colorRange, video.pixelFormat, video.width, video.height);
    ASSERT_TRUE(coding.has_value()) << "no player reads " << TagsText(video);
    YuvPicture picture;
    const QString failure = picture.Read(output, video.width, video.height);
    ASSERT_TRUE(failure.isEmpty()) << video.pixelFormat.toStdString() << ": " << failure.toStdString();

    for (int index = 0; index < 6; ++index) {
        const Srgb seen = picture.ColourAt(Patch(index).topLeft() + QPoint(16, 16), *coding);
        EXPECT_LE(DeltaE2000(seen, SrgbFromHex(kBrandColours[index])), kUnseen)
            << HexText(kBrandColours[index]) << " seen as " << ColourText(seen) << " read by "
            << TagsText(video) << " " << video.pixelFormat.toStdString();
    }
    if (drawing.greenKept) {
        const Srgb seen = picture.ColourAt(Background(video.width, video.height), *coding);
        EXPECT_LE(DeltaE2000(seen, SrgbFromHex(kGreen)), kUnseen)
            << "the untouched " << HexText(kGreen) << " seen as " << ColourText(seen) << " read by "
            << TagsText(video) << " " << video.pixelFormat.toStdString();
    }
}

// x264 at a quality whose noise stays far below what people see.
constexpr const char* kMp4 = " -c:v libx264 -crf 12";

INSTANTIATE_TEST_SUITE_P(
    Sources, DrawnColours,
    testing::Values(
        Drawing{"PalSd", "green_pal.mp4", "pal.mp4", kMp4, kPalTags, true},
        Drawing{"Hd", "green_hd.mp4", "hd.mp4", kMp4, kHdTags, true},
        Drawing{"HdOnBitmap", "green_hd.mp4", "hd.mp4", kMp4, kHdTags, true, true},
        Drawing{"PhoneFullRange", "green_phone.mp4", "phone.mp4", kMp4, kFullHdTags, true},
        Drawing{"PhoneFullRangeOnBitmap", "green_phone.mp4", "phone.mp4", kMp4, kFullHdTags, true, true},
        Drawing{"UntaggedHd", "green_untagged_hd.mp4", "untagged_hd.mp4", kMp4, kHdTags, true},
        Drawing{"UntaggedSmall", "green_untagged_small.mp4", "untagged_small.mp4", kMp4, kGuessedSdTags,
                true},
        Drawing{"HlgToSdr", "green_hlg.mp4", "hlg.mp4", kMp4, kHdTags, false},
        // AVI cannot say its pictures are full range: they must be what players guess.
        Drawing{"PhoneToAvi", "green_phone.mp4", "phone.avi", " -c:v mpeg4 -qscale 1", kNoTags, true}),
    [](const testing::TestParamInfo<Drawing>& info) { return std::string(info.param.name); });

// Thumbnails and editors show the decoder's pictures: the green must stay the green.
TEST(DecodedColours, PicturesShowTheSourcesColours) {
    for (const GreenSource& source : kSources) {
        SCOPED_TRACE(source.fixture);
        auto decoder = Engine().NewDecoder();
        ASSERT_TRUE(decoder->Open(Fixture(source.fixture)));
        ASSERT_TRUE(decoder->DecodeNextVideoFrame());
        decoder->SetOutputDepth(24);
        TFastBMP picture;
        ASSERT_TRUE(decoder->CopyPicture(picture));
        ASSERT_EQ(picture.Width(), source.width);
        ASSERT_EQ(picture.Height(), source.height);
        if (source.hdr) {
            continue; // tone-mapped: no one colour to expect
        }
        const Srgb seen = SrgbFromBgr(picture.Pixel(source.width / 2, source.height / 2));
        EXPECT_LE(DeltaE2000(seen, SrgbFromHex(kGreen)), kUnseen) << "seen as " << ColourText(seen);
    }
}

TEST(CopiedColours, StreamCopyKeepsTheSourcesTags) {
    const struct {
        const char* source;
        const char* fileName;
    } cases[] = {{"green_hd.mp4", "hd.mkv"}, {"green_phone.mp4", "phone.mp4"}};
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString input = Fixture(c.source);
        const QString output = folder.filePath(c.fileName);
        auto encoder = Engine().NewEncoder();
        const int task = encoder->AddTask(input, {input, {}});
        ASSERT_GE(encoder->SetOutput(task, output, {output, " -c:v copy", false, 24}), 0)
            << encoder->LastErrorText().toStdString();
        const auto events = RunToEnd(*encoder);
        ASSERT_FALSE(events.empty());
        ASSERT_TRUE(events[0].TaskCompleted) << events[0].FailureMessage.toStdString();
        const ProbedStream copied = Probe(output).First("video");
        const ProbedStream original = Probe(input).First("video");
        EXPECT_EQ(TagsText(copied), TagsText(original));
        EXPECT_EQ(copied.pixelFormat, original.pixelFormat);
    }
}

} // namespace
