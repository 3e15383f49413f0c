/*
 * Exercises TFastBMP and the free functions that resize, copy, tile and convert it, checking
 * pixels byte by byte. Gradient fills each channel with x*40 + y*7 + c, wrapping at 256, so
 * neighbouring pixels and channels differ. SamePixels compares only the width*bytesPerPixel bytes
 * of each row, so row padding is ignored. The tests cover zero-filled allocation, copies of views,
 * bilinear resizing with one-pixel sources, clipped rectangle copies, tiling with gaps, and
 * painting through a QImage that shares the bitmap's memory.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "core/FastBmp.h"

namespace {

TFastBMP Gradient(int width, int height, int bytesPerPixel = 3) {
    TFastBMP bitmap(width, height, bytesPerPixel);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < bytesPerPixel; ++c) {
                bitmap.Pixel(x, y)[c] = static_cast<uint8_t>(x * 40 + y * 7 + c);
            }
        }
    }
    return bitmap;
}

// Any difference in size or depth returns false before rows are read, so bitmaps of different
// shape never compare equal.
bool SamePixels(const TFastBMP& a, const TFastBMP& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.BytesPerPixel() != b.BytesPerPixel()) {
        return false;
    }
    for (int y = 0; y < a.Height(); ++y) {
        if (std::memcmp(a.Row(y), b.Row(y), static_cast<size_t>(a.Width()) * a.BytesPerPixel()) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(Bitmap, NewBitmapIsBlackWithRowsPaddedToFourBytes) {
    TFastBMP bitmap(3, 2);
    // Three 3-byte pixels need nine bytes, which rounded up to a multiple of four gives a stride
    // of twelve.
    EXPECT_EQ(bitmap.Stride(), 12);
    for (int y = 0; y < 2; ++y) {
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(bitmap.Row(y)[i], 0);
        }
    }
}

// A view wraps another bitmap's memory, and copying it must allocate. A later write to the
// original therefore shows through the view but not through the copy.
TEST(Bitmap, CopyOfAViewOwnsItsPixels) {
    TFastBMP original = Gradient(5, 3);
    TFastBMP view = TFastBMP::View(original.Row(0), 5, 3, 3, original.Stride());
    TFastBMP copy = view;
    original.Pixel(1, 1)[0] = 99;
    EXPECT_TRUE(copy.OwnsPixels());
    EXPECT_EQ(view.Pixel(1, 1)[0], 99);
    EXPECT_NE(copy.Pixel(1, 1)[0], 99);
}

TEST(Bitmap, ResizeToTheSameSizeCopiesExactly) {
    const TFastBMP source = Gradient(6, 4);
    TFastBMP target(6, 4);
    ResizeBilinear(source, target);
    EXPECT_TRUE(SamePixels(source, target));
}

// Stretching a 2x1 source to width 3 puts the middle target pixel halfway between 0 and 200,
// giving 100, while the ends keep the source values exactly.
TEST(Bitmap, ResizeInterpolatesBetweenNeighbours) {
    TFastBMP source(2, 1);
    source.Pixel(0, 0)[0] = 0;
    source.Pixel(1, 0)[0] = 200;
    TFastBMP target(3, 2);
    ResizeBilinear(source, target);
    EXPECT_EQ(target.Pixel(0, 0)[0], 0);
    EXPECT_EQ(target.Pixel(1, 0)[0], 100);
    EXPECT_EQ(target.Pixel(2, 0)[0], 200);
    EXPECT_EQ(target.Pixel(1, 1)[0], 100); // a one-pixel-high source repeats down
}

TEST(Bitmap, OnePixelWideSourceIsStretchedByNearestNeighbour) {
    TFastBMP source(1, 2);
    source.Pixel(0, 0)[1] = 10;
    source.Pixel(0, 1)[1] = 250;
    TFastBMP target(4, 2);
    ResizeBilinear(source, target);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(target.Pixel(x, 0)[1], 10);
        EXPECT_EQ(target.Pixel(x, 1)[1], 250);
    }
}

TEST(Bitmap, CopyRectClipsOnEverySide) {
    const TFastBMP source = Gradient(3, 3);
    struct Case {
        int targetX, targetY;
    };
    for (const Case& c : {Case{-1, -1}, Case{2, 2}, Case{-5, 0}, Case{0, 7}, Case{1, -2}}) {
        TFastBMP target(4, 4);
        CopyRect(source, 0, 0, 3, 3, target, c.targetX, c.targetY);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int sx = x - c.targetX, sy = y - c.targetY;
                const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 3;
                EXPECT_EQ(target.Pixel(x, y)[2], inside ? source.Pixel(sx, sy)[2] : 0)
                    << "offset " << c.targetX << "," << c.targetY << " pixel " << x << "," << y;
            }
        }
    }
}

// A 2x1 source tiled with a gap of 1 repeats every 3 pixels in each direction. Gap columns and the
// gap row keep the fill value 5, and the last tile is cut at the right edge.
TEST(Bitmap, TileRepeatsWithGapsThatKeepTheTarget) {
    TFastBMP source(2, 1);
    source.Fill(200);
    TFastBMP target(7, 3);
    target.Fill(5);
    Tile(source, target, 1);
    const char* expected[] = {"XX.XX.X", ".......", "XX.XX.X"};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(target.Pixel(x, y)[0], expected[y][x] == 'X' ? 200 : 5) << x << "," << y;
        }
    }
}

TEST(Bitmap, QImageViewPaintsIntoTheBitmap) {
    for (int bytesPerPixel : {3, 4}) {
        TFastBMP bitmap(4, 4, bytesPerPixel);
        QImage image = bitmap.AsQImage();
        QPainter painter(&image);
        painter.fillRect(1, 1, 2, 2, QColor(10, 20, 30));
        painter.end();
        const uint8_t* pixel = bitmap.Pixel(2, 2);
        // Bytes are stored blue, green, red, so QColor(10, 20, 30) lands as 30, 20, 10.
        EXPECT_EQ(pixel[0], 30) << bytesPerPixel; // blue first
        EXPECT_EQ(pixel[1], 20);
        EXPECT_EQ(pixel[2], 10);
        EXPECT_EQ(bitmap.Pixel(0, 0)[2], 0);
        // FromQImage must give back the same bytes as the bitmap the image was painted into.
        EXPECT_TRUE(SamePixels(TFastBMP::FromQImage(image, bytesPerPixel), bitmap));
    }
}
