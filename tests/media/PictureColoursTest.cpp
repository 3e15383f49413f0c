// Pictures are converted to and from the program's bitmaps by their own colours: the matrix and
// range they are tagged with, else the ones players guess from their size and format. Outputs
// keep the source's colours where their codec can say so and take the players' guess otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "media/engine/OutputColours.h"
#include "media/engine/PictureConverter.h"

namespace {

// Channel values 0–255.
struct Rgb {
    int r, g, b;
};

// kr and kb are the matrix's red and blue weights; `full` picks full range (0–255) over limited
// range.
struct Coding {
    double kr, kb;
    bool full;
};

constexpr Coding kBt601{0.299, 0.114, false};
constexpr Coding kBt709{0.2126, 0.0722, false};
constexpr Coding kBt709Full{0.2126, 0.0722, true};
constexpr Coding kBt601Full{0.299, 0.114, true};
constexpr Coding kBt2020{0.2627, 0.0593, false};

// The Y,U,V codes of an R,G,B colour in a coding, from the matrix's definition.
void YuvOf(Rgb colour, Coding coding, int yuv[3]) {
    // Worked example: green 00A651 under BT.709 limited gives y ≈ 0.4885, u ≈ -0.0921 and v ≈
    // -0.3102, so the codes are Y 123, U 107, V 59.
    const double r = colour.r / 255.0, g = colour.g / 255.0, b = colour.b / 255.0;
    const double y = coding.kr * r + (1 - coding.kr - coding.kb) * g + coding.kb * b;
    const double u = (b - y) / (2 * (1 - coding.kb));
    const double v = (r - y) / (2 * (1 - coding.kr));
    // Limited range spreads Y over 219 steps from 16 and chroma over 224 steps around 128; full
    // range uses 255 steps for both.
    yuv[0] = static_cast<int>(std::lround(coding.full ? y * 255 : 16 + y * 219));
    yuv[1] = static_cast<int>(std::lround(coding.full ? 128 + u * 255 : 128 + u * 224));
    yuv[2] = static_cast<int>(std::lround(coding.full ? 128 + v * 255 : 128 + v * 224));
    // In full range a saturated chroma reaches 128 + 0.5 × 255 = 255.5, which rounds to 256, so
    // every code is clamped into a byte.
    for (int c = 0; c < 3; ++c) {
        yuv[c] = std::clamp(yuv[c], 0, 255);
    }
}

// Tags the picture, then fills each plane with one code across its whole linesize, padding
// included. Chroma rows are taken as height / 2, which fits the 4:2:0 formats and even heights
// used below.
FramePtr SolidFrame(int width, int height, AVPixelFormat format, const PictureColours& tags,
                    const int yuv[3]) {
    FramePtr frame = NewPicture(width, height, format);
    Tag(frame.get(), tags);
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? height : height / 2;
        for (int y = 0; y < rows; ++y) {
            std::fill_n(frame->data[plane] + y * frame->linesize[plane], frame->linesize[plane], yuv[plane]);
        }
    }
    return frame;
}

// Bitmap bytes are in B,G,R order; the result is the largest difference over the three channels.
int Distance(const uint8_t* bgr, Rgb expected) {
    return std::max(
        {std::abs(bgr[2] - expected.r), std::abs(bgr[1] - expected.g), std::abs(bgr[0] - expected.b)});
}

// Sets only matrix and range; every other field keeps PictureColours' default.
PictureColours Tags(AVColorSpace matrix, AVColorRange range) {
    PictureColours tags;
    tags.matrix = matrix;
    tags.range = range;
    return tags;
}

struct ColourCase {
    const char* name;
    int width, height;
    AVPixelFormat format;
    PictureColours tags;
    // Players read an untagged picture by its size and format; this is the coding such a reading
    // uses, and the codes are made by it.
    Coding coding; // how players read it
};

// Untagged 4:2:0 pictures are read as BT.709 at 1280×720, 720×1280 and 960×720, and as BT.601 at
// 720×576 and 426×240; J formats mean full range, and tags win over size. The green must survive
// every route to a bitmap within 2 per channel.
TEST(PictureColours, PicturesConvertByTheirOwnColoursBothWays) {
    const ColourCase cases[] = {
        {"untagged HD", 1280, 720, AV_PIX_FMT_YUV420P, {}, kBt709},
        {"untagged portrait HD", 720, 1280, AV_PIX_FMT_YUV420P, {}, kBt709},
        {"untagged 4:3 HD", 960, 720, AV_PIX_FMT_YUV420P, {}, kBt709},
        {"untagged PAL", 720, 576, AV_PIX_FMT_YUV420P, {}, kBt601},
        {"untagged 240p", 426, 240, AV_PIX_FMT_YUV420P, {}, kBt601},
        {"untagged full-range HD", 1280, 720, AV_PIX_FMT_YUVJ420P, {}, kBt709Full},
        {"untagged full-range SD", 640, 480, AV_PIX_FMT_YUVJ420P, {}, kBt601Full},
        {"tagged BT.709 SD", 640, 480, AV_PIX_FMT_YUV420P, Tags(AVCOL_SPC_BT709, AVCOL_RANGE_MPEG), kBt709},
        {"tagged BT.601 HD", 1280, 720, AV_PIX_FMT_YUV420P, Tags(AVCOL_SPC_BT470BG, AVCOL_RANGE_UNSPECIFIED),
         kBt601},
        {"tagged full range", 1080, 1920, AV_PIX_FMT_YUV420P, Tags(AVCOL_SPC_BT709, AVCOL_RANGE_JPEG),
         kBt709Full},
        {"tagged BT.2020", 1280, 720, AV_PIX_FMT_YUV420P, Tags(AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_MPEG),
         kBt2020},
    };
    const Rgb green{0x00, 0xA6, 0x51}; // the colour that shows a wrong matrix most
    const Rgb red{0xE3, 0x06, 0x13};
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        int greenYuv[3];
        YuvOf(green, c.coding, greenYuv);
        const FramePtr frame = SolidFrame(c.width, c.height, c.format, c.tags, greenYuv);
        PictureConverter converter;
        TFastBMP bitmap;
        bitmap.SetSize(c.width, c.height, 3);
        ASSERT_TRUE(converter.ToBitmap(frame.get(), bitmap));
        EXPECT_LE(Distance(bitmap.Pixel(c.width / 2, c.height / 2), green), 2);
        for (const int bytesPerPixel : {3, 4}) {
            const FramePtr whole = converter.ToBitmapFrame(frame.get(), bytesPerPixel);
            ASSERT_NE(whole, nullptr);
            const int x = c.width / 2, y = c.height / 2;
            EXPECT_LE(Distance(whole->data[0] + y * whole->linesize[0] + x * bytesPerPixel, green), 2);
            // Only a 16×16 area round the centre is converted, but the result is addressed with
            // the whole picture's coordinates, so the centre pixel is read at the same place.
            const FramePtr parts =
                converter.ToBitmapAreas(frame.get(), {QRect(x - 8, y - 8, 16, 16)}, bytesPerPixel);
            ASSERT_NE(parts, nullptr);
            EXPECT_LE(Distance(parts->data[0] + y * parts->linesize[0] + x * bytesPerPixel, green), 2);
        }
        // A red box drawn back lands as the red's codes in the picture's own coding.
        bitmap.FillColor(red.b, red.g, red.r);
        ASSERT_TRUE(converter.FromBitmap(bitmap, QRect(16, 16, 32, 32), frame.get()));
        int redYuv[3];
        YuvOf(red, c.coding, redYuv);
        // Luma (32,32) and chroma sample (16,16) both lie inside the 16–47 box; that chroma sample
        // covers pixels 32–33 of rows 32–33, so it holds red alone.
        const uint8_t drawn[3] = {frame->data[0][32 * frame->linesize[0] + 32],
                                  frame->data[1][16 * frame->linesize[1] + 16],
                                  frame->data[2][16 * frame->linesize[2] + 16]};
        for (int plane = 0; plane < 3; ++plane) {
            EXPECT_LE(std::abs(drawn[plane] - redYuv[plane]), 1) << "plane " << plane;
        }
        // Outside the box the picture keeps its codes.
        EXPECT_EQ(frame->data[0][8 * frame->linesize[0] + 60], greenYuv[0]);
    }
}

struct OutputCase {
    const char* name;
    PictureColours source;
    AVCodecID codec;
    int width, height;
    AVPixelFormat format;
    AVColorSpace matrix;
    AVColorRange range;
};

// fullHd is a BT.709 full-range source and sdInHd a BT.601 source at HD size. A codec that cannot
// carry a full-range flag falls back to limited range while keeping the matrix. A codec that
// cannot carry a matrix takes the size-based guess: BT.709 at 1280×720, SMPTE 170M at 640×360. An
// R,G,B source gets the guess for the output's own size.
TEST(PictureColours, OutputsKeepWhatTheirCodecCanSayAndTakeTheGuessOtherwise) {
    const PictureColours fullHd =
        ResolvedColours(Tags(AVCOL_SPC_BT709, AVCOL_RANGE_JPEG), {}, 1080, 1920, AV_PIX_FMT_YUV420P);
    const PictureColours sdInHd =
        ResolvedColours(Tags(AVCOL_SPC_BT470BG, AVCOL_RANGE_MPEG), {}, 1280, 720, AV_PIX_FMT_YUV420P);
    const PictureColours rgb = GuessedColours(640, 480, AV_PIX_FMT_RGB24);
    const OutputCase cases[] = {
        {"H.264 keeps full range", fullHd, AV_CODEC_ID_H264, 1080, 1920, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709,
         AVCOL_RANGE_JPEG},
        {"MPEG-4 cannot say full range", fullHd, AV_CODEC_ID_MPEG4, 1080, 1920, AV_PIX_FMT_YUV420P,
         AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
        {"MPEG-2 has a matrix but no range", fullHd, AV_CODEC_ID_MPEG2VIDEO, 720, 576, AV_PIX_FMT_YUV420P,
         AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
        {"a J format is full range", fullHd, AV_CODEC_ID_MJPEG, 1080, 1920, AV_PIX_FMT_YUVJ420P,
         AVCOL_SPC_BT709, AVCOL_RANGE_JPEG},
        {"H.264 keeps BT.601 in HD", sdInHd, AV_CODEC_ID_H264, 1280, 720, AV_PIX_FMT_YUV420P,
         AVCOL_SPC_BT470BG, AVCOL_RANGE_MPEG},
        {"WMV takes the HD guess", sdInHd, AV_CODEC_ID_WMV2, 1280, 720, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709,
         AVCOL_RANGE_MPEG},
        {"resized to SD, the guess follows", sdInHd, AV_CODEC_ID_FLV1, 640, 360, AV_PIX_FMT_YUV420P,
         AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG},
        {"R,G,B pictures get the output's guess", rgb, AV_CODEC_ID_H264, 1920, 1080, AV_PIX_FMT_YUV420P,
         AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureColours output = OutputColours(c.source, c.codec, c.width, c.height, c.format);
        EXPECT_EQ(output.matrix, c.matrix);
        EXPECT_EQ(output.range, c.range);
    }
}

} // namespace
