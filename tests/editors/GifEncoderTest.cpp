// The example pictures' GIF encoder: what it writes must decode to exactly the frames it was given.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include "GifEncoder.h"

namespace {

// A frame on the encoder's colour grid (channels multiples of 8), so its palette holds every
// colour exactly. `colours` distinct colours in a pseudo-random pattern; `runs` repeats each
// pixel along rows so the code table sees long strings too. Index 0 is transparent.
QImage PatternFrame(QSize size, int colours, int runs, uint32_t seed) {
    QImage frame(size, QImage::Format_ARGB32);
    uint32_t state = seed;
    int colour = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (x % runs == 0) {
                state = state * 1664525u + 1013904223u;
                colour = static_cast<int>((state >> 8) % static_cast<uint32_t>(colours));
            }
            frame.setPixel(x, y,
                           colour == 0 ? qRgba(0, 0, 0, 0)
                                       : qRgb((colour * 8) % 256, (colour * 40) % 256, (colour / 32) * 8));
        }
    }
    return frame;
}

TEST(GifEncoder, FramesDecodeExactly) {
    struct TCase {
        QSize Size;
        int Colours;
        int Runs;
    };
    const TCase cases[] = {
        {{97, 61}, 200, 1}, // noisy: the code table fills and is cleared several times
        {{256, 64}, 4, 37}, // long runs: long strings, codes of every width
        {{1, 1}, 2, 1},
    };
    for (const TCase& c : cases) {
        TGifAnimation animation;
        animation.Delay = 7;
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            animation.Frames.push_back(PatternFrame(c.Size, c.Colours, c.Runs, seed));
        }
        QByteArray bytes = EncodeGif(animation);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "gif");
        ASSERT_EQ(reader.imageCount(), 3);
        for (const QImage& expected : animation.Frames) {
            const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(reader.nextImageDelay(), 70);
            ASSERT_EQ(decoded.size(), c.Size);
            for (int y = 0; y < c.Size.height(); ++y) {
                for (int x = 0; x < c.Size.width(); ++x) {
                    const QRgb want = expected.pixel(x, y);
                    const QRgb got = decoded.pixel(x, y);
                    ASSERT_EQ(qAlpha(got), qAlpha(want)) << c.Size.width() << " at " << x << "," << y;
                    if (qAlpha(want) != 0) {
                        ASSERT_EQ(got & 0xFFFFFF, want & 0xFFFFFF)
                            << c.Size.width() << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

} // namespace
