// The pixel format each encoder is given: 8-bit 4:2:0 for encoders made for 8-bit delivery,
// whatever the source; the closest format otherwise; a named format always.
#include <gtest/gtest.h>

#include "media/engine/PixelFormatChoice.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

TEST(PixelFormatChoice, DeliveryEncodersGetEightBit420) {
    struct Case {
        const char* encoder;
        AVPixelFormat source;
        const char* chosen;
        AVPixelFormat expected;
    };
    const Case cases[] = {
        {"libx264", AV_PIX_FMT_YUV420P10LE, "", AV_PIX_FMT_YUV420P}, // not High 10
        {"libx264", AV_PIX_FMT_YUV444P, "", AV_PIX_FMT_YUV420P},     // not High 4:4:4
        {"libx264", AV_PIX_FMT_BGRA, "", AV_PIX_FMT_YUV420P},        // a drawn bitmap
        {"libx264", AV_PIX_FMT_YUVJ420P, "", AV_PIX_FMT_YUVJ420P},   // full range stays
        {"libx264", AV_PIX_FMT_YUV420P10LE, "yuv420p10le", AV_PIX_FMT_YUV420P10LE},
        {"mpeg2video", AV_PIX_FMT_YUV422P, "", AV_PIX_FMT_YUV420P},
        {"mpeg4", AV_PIX_FMT_YUV420P10LE, "", AV_PIX_FMT_YUV420P},
        {"libx265", AV_PIX_FMT_YUV420P10LE, "", AV_PIX_FMT_YUV420P10LE}, // Main 10 plays widely
        {"ffv1", AV_PIX_FMT_YUV420P10LE, "", AV_PIX_FMT_YUV420P10LE},    // lossless keeps every bit
    };
    for (const Case& c : cases) {
        const AVCodec* encoder = avcodec_find_encoder_by_name(c.encoder);
        ASSERT_NE(encoder, nullptr) << c.encoder;
        EXPECT_EQ(EncoderPixelFormat(encoder, c.source, c.chosen), c.expected)
            << c.encoder << " from " << av_get_pix_fmt_name(c.source) << " gave "
            << av_get_pix_fmt_name(EncoderPixelFormat(encoder, c.source, c.chosen));
    }
}

} // namespace
