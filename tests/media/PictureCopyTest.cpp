// Copying decoded pictures into the program's bitmaps: sizes whose rows the scaler's vector code
// overruns, tightly packed targets, and the guard bytes after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <QSize>

#include "MediaTestSupport.h"
#include "media/engine/PictureConverter.h"

namespace {

// The first picture of a file, decoded with the engine's own helpers.
FramePtr FirstPicture(const QString& file) {
    std::string error;
    InputContextPtr input = OpenInputFile(file.toStdString(), {}, &error);
    // `stream` is -1 either when no input opened or when av_find_best_stream finds no video
    // stream, since it reports failure as a negative number.
    const int stream = input ? av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    CodecContextPtr decoder = stream >= 0 ? OpenDecoder(input->streams[stream], &error) : nullptr;
    // A null decoder covers all three failures: no input, no video stream, or a decoder that would
    // not open. `error` holds whatever message the helper that failed left in it.
    if (decoder == nullptr) {
        ADD_FAILURE() << file.toStdString() << ": " << error;
        return nullptr;
    }
    FramePtr picture = NewFrame();
    PacketPtr packet = NewPacket();
    bool draining = false;
    // avcodec_receive_frame fails until the decoder has been fed enough, so each failed receive
    // feeds one more packet. Once reading has ended, a null packet starts draining, and a receive
    // that still fails after that means the file holds no picture.
    while (avcodec_receive_frame(decoder.get(), picture.get()) < 0) {
        if (draining) {
            ADD_FAILURE() << file.toStdString() << ": no picture";
            return nullptr;
        }
        draining = av_read_frame(input.get(), packet.get()) < 0;
        // Packets of other streams, such as sound, are not sent. They are still unreferenced
        // below, so that av_read_frame can fill the packet again.
        if (draining || packet->stream_index == stream) {
            avcodec_send_packet(decoder.get(), draining ? nullptr : packet.get());
        }
        av_packet_unref(packet.get());
    }
    return picture;
}

TEST(PictureCopy, AwkwardSizesStayInsideTheBitmap) {
    // The list ends with a 2 × 2 picture, the smallest possible.
    const QSize sizes[] = {{186, 64},  {426, 240},   {360, 640},  {642, 362},
                           {854, 480}, {1080, 1920}, {1366, 768}, {2, 2}};
    constexpr size_t kGuardBytes = 256;
    constexpr uint8_t kGuard = 0xA5;
    auto decoder = Engine().NewDecoder();
    for (const QSize size : sizes) {
        const QString clip = Fixture(QStringLiteral("size_%1x%2.mp4").arg(size.width()).arg(size.height()));
        FramePtr frame = FirstPicture(clip);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(decoder->Open(clip));
        ASSERT_TRUE(decoder->DecodeNextVideoFrame());
        for (const int bytesPerPixel : {3, 4}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << ", " << bytesPerPixel);
            // Rows packed without any padding, followed by guard bytes.
            const int stride = size.width() * bytesPerPixel;
            // A buffer for 186 × 64 at 3 bytes per pixel is 558 × 64 = 35712 bytes plus 256. Every
            // byte starts as kGuard, so any write past the last row changes a trailing byte.
            std::vector<uint8_t> memory(static_cast<size_t>(stride) * size.height() + kGuardBytes, kGuard);
            TFastBMP packed =
                TFastBMP::View(memory.data(), size.width(), size.height(), bytesPerPixel, stride);
            PictureConverter converter;
            ASSERT_TRUE(converter.ToBitmap(frame.get(), packed));
            // Fewer than 256 unchanged guard bytes means the conversion wrote past height ×
            // stride.
            const size_t untouched = std::count(memory.end() - kGuardBytes, memory.end(), kGuard);
            EXPECT_EQ(untouched, kGuardBytes);

            // The decoder's own copy (the path the list's thumbnails take) gives the same pixels.
            TFastBMP copied;
            // The depth is given in bits: 3 bytes per pixel becomes 24 and 4 becomes 32.
            decoder->SetOutputDepth(bytesPerPixel * 8);
            ASSERT_TRUE(decoder->CopyPicture(copied));
            ASSERT_EQ(copied.Width(), size.width());
            ASSERT_EQ(copied.Height(), size.height());
            for (int y = 0; y < size.height(); ++y) {
                // Only the first width × bytesPerPixel bytes of each row are compared, since the
                // decoder's bitmap may pad its rows differently from the packed view.
                ASSERT_EQ(std::memcmp(copied.Row(y), packed.Row(y), stride), 0) << "row " << y;
            }
        }
    }
}

} // namespace
