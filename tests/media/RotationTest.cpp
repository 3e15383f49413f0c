// Video shown turned (phone video): the decoder's values, report and pictures are upright, and a
// conversion writes upright pictures without a rotation, drawn on by the hook the right way up.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "MediaTestSupport.h"
#include "media/engine/Orientation.h"

extern "C" {
#include <libavutil/display.h>
}

namespace {

// Bytes are read in B, G, R order, so pixel[2] is red. The 200 and 60 limits leave room for
// compression error.
bool IsRed(const uint8_t* pixel) {
    return pixel[2] > 200 && pixel[1] < 60 && pixel[0] < 60;
}
bool IsBlue(const uint8_t* pixel) {
    return pixel[0] > 200 && pixel[1] < 60 && pixel[2] < 60;
}
bool IsGreen(const uint8_t* pixel) {
    return pixel[1] > 200 && pixel[0] < 60 && pixel[2] < 60;
}

// The turns and flips the converter applies for each kind of display matrix.
TEST(Orientation, DisplayMatricesBecomeTurnsAndFlips) {
    struct Case {
        double clockwise; // degrees, as av_display_rotation_set takes them
        bool hflip;
        bool vflip;
        const char* filters;
    };
    // 270 gives the same chain as -90, and a half turn is expressed as both flips.
    const Case cases[] = {
        {0, false, false, ""},
        {90, false, false, "transpose=clock"},
        {-90, false, false, "transpose=cclock"},
        {270, false, false, "transpose=cclock"},
        {180, false, false, "hflip,vflip"},
        {0, true, false, "hflip"},
        {0, false, true, "vflip"},
        {90, true, false, "transpose=cclock_flip"},
        {-90, true, false, "transpose=clock_flip"},
        {88, false, false, "transpose=clock"}, // off a quarter turn: the nearest one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clockwise << " hflip " << c.hflip << " vflip " << c.vflip);
        int32_t matrix[9];
        av_display_rotation_set(matrix, c.clockwise);
        // The flip is applied to the matrix after the rotation, so a quarter turn with hflip
        // becomes a single transpose-with-flip filter rather than a transpose followed by a
        // separate hflip.
        av_display_matrix_flip(matrix, c.hflip, c.vflip);
        const Orientation orientation = OrientationOf(matrix);
        EXPECT_EQ(orientation.FilterChain(), c.filters);
        // Each case checks that IsUpright holds exactly when the chain is empty. SwapsSides holds
        // exactly for the transpose chains, because only a quarter turn exchanges width and
        // height.
        EXPECT_EQ(orientation.IsUpright(), *c.filters == '\0');
        EXPECT_EQ(orientation.SwapsSides(), QByteArray(c.filters).startsWith("transpose"));
    }
}

TEST(Rotation, DecoderShowsTurnedVideoUpright) {
    auto decoder = Engine().NewDecoder();
    ASSERT_TRUE(decoder->Open(Fixture("rotated.mp4")));
    const TVideoStreamInfo video = decoder->FirstVideoStream();
    EXPECT_EQ(video.Width, 48);
    EXPECT_EQ(video.Height, 64);
    // The aspect ratio follows the upright size, 48 / 64 = 0.75, not the stored one.
    EXPECT_NEAR(video.AspectRatio, 48.0 / 64, 1e-6);
    const QString report = decoder->ProbeReport();
    // The report states the upright size and also still mentions the display matrix.
    EXPECT_TRUE(report.contains(QLatin1String(", 48x64"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QLatin1String("displaymatrix: rotation of"))) << report.toStdString();

    ASSERT_TRUE(decoder->DecodeNextVideoFrame());
    // Both copy depths must come out turned, not just one of them.
    for (const int depth : {24, 32}) {
        SCOPED_TRACE(depth);
        decoder->SetOutputDepth(depth);
        TFastBMP picture;
        ASSERT_TRUE(decoder->CopyPicture(picture));
        ASSERT_EQ(picture.Width(), 48);
        ASSERT_EQ(picture.Height(), 64);
        // The samples sit 4 pixels in from the edges, clear of edge blur: (4, 60) lies 4 pixels
        // from the left and 3 from the bottom of a 64-high picture.
        EXPECT_TRUE(IsRed(picture.Pixel(4, 60))); // the stored top-left corner, shown bottom left
        EXPECT_TRUE(IsBlue(picture.Pixel(4, 4)));
        EXPECT_TRUE(IsBlue(picture.Pixel(44, 60)));
    }
}

TEST(Rotation, ConversionsComeOutUprightWithoutARotation) {
    struct Case {
        const char* name;
        const char* options;
        bool hooked;
    };
    const Case cases[] = {
        {"hooked", "-c:v mpeg4 -qscale 2", true},
        {"copy asked", "-c:v copy", false}, // a copy cannot turn pictures: they are encoded instead
    };
    const QString input = Fixture("rotated.mp4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString output = folder.filePath("upright.mp4");
        auto encoder = Engine().NewEncoder();
        QSize hookedSize;
        // A green square in the top-left corner of what the hook is given.
        encoder->SetOnVideoInputHook([&hookedSize](THookInfo& info) {
            hookedSize = QSize(info.HookFrame.Width(), info.HookFrame.Height());
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    uint8_t* pixel = info.HookFrame.Pixel(x, y);
                    // With blue and red set to zero and green to 255, the pixel is pure green in
                    // B, G, R order.
                    pixel[0] = pixel[2] = 0;
                    pixel[1] = 255;
                }
            }
        });
        const int task = encoder->AddTask(input, {input, {}});
        ASSERT_GE(encoder->SetOutput(task, output, {output, QLatin1String(c.options), c.hooked, 32}), 0)
            << encoder->LastErrorText().toStdString();
        const auto events = RunToEnd(*encoder);
        ASSERT_FALSE(events.empty());
        ASSERT_TRUE(events[0].TaskCompleted) << events[0].FailureMessage.toStdString();

        const ProbedStream video = Probe(output).First("video");
        EXPECT_EQ(video.width, 48);
        EXPECT_EQ(video.height, 64);
        // A 48 × 64 size with no display matrix shows that the pictures themselves were turned,
        // rather than marked for turning.
        EXPECT_FALSE(video.hasDisplayMatrix);
        auto decoder = Engine().NewDecoder();
        ASSERT_TRUE(decoder->Open(output));
        ASSERT_TRUE(decoder->DecodeNextVideoFrame());
        TFastBMP picture;
        ASSERT_TRUE(decoder->CopyPicture(picture));
        ASSERT_EQ(picture.Width(), 48);
        // The red corner is still at the bottom left, so the picture was turned exactly once and
        // not again on top of a matrix.
        EXPECT_TRUE(IsRed(picture.Pixel(4, 60)));
        if (c.hooked) {
            // The hook was given the upright size. The green square therefore lands at the
            // output's top left, and (44, 3) stays blue, which shows that only the square was
            // drawn.
            EXPECT_EQ(hookedSize, QSize(48, 64));
            EXPECT_TRUE(IsGreen(picture.Pixel(3, 3)));
            EXPECT_TRUE(IsBlue(picture.Pixel(44, 3)));
        }
    }
}

} // namespace
