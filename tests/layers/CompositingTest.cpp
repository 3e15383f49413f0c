#include <gtest/gtest.h>

#include <cmath>

#include "layers/Compositing.h"

namespace {

TFastBMP Pattern(int width, int height, int seed, int bytesPerPixel = 3) {
    TFastBMP bitmap(width, height, bytesPerPixel);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < bytesPerPixel; ++c) {
                bitmap.Pixel(x, y)[c] = static_cast<uint8_t>((x * 37 + y * 91 + c * 53 + seed * 17) % 256);
            }
        }
    }
    return bitmap;
}

// The rotated composite scanning every destination pixel, written straight from the arithmetic.
void ReferenceRotated(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int mode, bool centred,
                      double angle, int opacity, int y, int x) {
    const double theta = -angle * M_PI / 180.0;
    const double s = std::sin(theta), c = std::cos(theta);
    for (int row = 0; row < dst.Height(); ++row) {
        for (int col = 0; col < dst.Width(); ++col) {
            const double h = 2.0 * (col - x) + 1, v = 2.0 * (row - y) + 1;
            double sx = (c * h - s * v - 1) / 2, sy = (s * h + c * v - 1) / 2;
            if (centred) {
                sx += x - (dst.Width() - src.Width()) / 2;
                sy += y - (dst.Height() - src.Height()) / 2;
            }
            const int x0 = static_cast<int>(std::nearbyint(sx)), y0 = static_cast<int>(std::nearbyint(sy));
            if (x0 < 0 || x0 >= src.Width() || y0 < 0 || y0 >= src.Height()) {
                continue;
            }
            const double fx = sx - x0, fy = sy - y0;
            const int x1 = std::min(x0 + 1, src.Width() - 1), y1 = std::min(y0 + 1, src.Height() - 1);
            const auto sample = [&](const TFastBMP& b, int ch) {
                const double top = b.Pixel(x0, y0)[ch] + fx * (b.Pixel(x1, y0)[ch] - b.Pixel(x0, y0)[ch]);
                const double bottom = b.Pixel(x0, y1)[ch] + fx * (b.Pixel(x1, y1)[ch] - b.Pixel(x0, y1)[ch]);
                return static_cast<uint8_t>(
                    std::clamp(std::nearbyint(top + fy * (bottom - top)), 0.0, 255.0));
            };
            for (int ch = 0; ch < 3; ++ch) {
                uint8_t* d = dst.Pixel(col, row) + ch;
                const uint8_t value = BlendChannel(mode, sample(src, ch), *d);
                *d = Mix(*d, value, EffectiveAlpha(sample(mask, ch), opacity));
            }
        }
    }
}

bool SamePixels(const TFastBMP& a, const TFastBMP& b) {
    for (int y = 0; y < a.Height(); ++y) {
        if (std::memcmp(a.Row(y), b.Row(y), static_cast<size_t>(a.Width()) * a.BytesPerPixel()) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(Compositing, MixIsTheFlooredStepAndStaysInRange) {
    for (int alpha = 0; alpha < 256; ++alpha) {
        for (int s = 0; s < 256; ++s) {
            for (int c = 0; c < 256; ++c) {
                const int expected = c + static_cast<int>(std::floor(alpha * (s - c) / 256.0));
                ASSERT_EQ(Mix(c, s, alpha), expected) << alpha << " " << s << " " << c;
                ASSERT_EQ(AlphaTableEntry(alpha, s - c), static_cast<uint8_t>(expected - c));
            }
        }
    }
    EXPECT_EQ(Mix(0, 255, 255), 254);
    EXPECT_EQ(Mix(255, 0, 255), 0);
}

TEST(Compositing, EffectiveAlphaLowersTheMaskByTheMissingOpacity) {
    EXPECT_EQ(EffectiveAlpha(255, 255), 255);
    EXPECT_EQ(EffectiveAlpha(200, 255), 200);
    EXPECT_EQ(EffectiveAlpha(127, 128), 0);
    EXPECT_EQ(EffectiveAlpha(200, 128), 73);
    EXPECT_EQ(EffectiveAlpha(255, 0), 0);
}

TEST(Compositing, BlendModes) {
    struct Case {
        int mode, s, d, expected;
    };
    const Case cases[] = {
        {bmNormal, 100, 50, 100},
        {bmLinearDodge, 200, 100, 255},
        {bmLinearDodge, 20, 30, 50},
        {bmLinearBurn, 100, 100, 0},
        {bmLinearBurn, 200, 100, 45},
        {bmLinearBurn, 128, 127, 0},
        {bmMultiply, 255, 128, 128},
        {bmMultiply, 100, 100, 39},
        {bmScreen, 100, 100, 161},
        {bmLighten, 10, 20, 20},
        {bmDarken, 10, 20, 10},
        {bmExclusion, 255, 255, 2},
        {bmExclusion, 100, 50, 111},
        {bmDifference, 30, 200, 170},
        {9, 77, 11, 77},
        {-1, 77, 11, 77},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlendChannel(c.mode, c.s, c.d), c.expected)
            << "mode " << c.mode << " s " << c.s << " d " << c.d;
    }
}

TEST(Compositing, StraightCompositeClipsOnEverySide) {
    const TFastBMP src = Pattern(3, 3, 1);
    TFastBMP mask(3, 3);
    mask.Fill(255);
    mask.Pixel(1, 1)[0] = 100; // one channel partly transparent
    struct Case {
        int top, left;
    };
    for (int dstBpp : {3, 4}) {
        for (const Case& c : {Case{0, 0}, Case{-1, -2}, Case{2, 3}, Case{-2, 3}, Case{3, -1}, Case{9, 0},
                              Case{0, -3}, Case{-3, -3}}) {
            const TFastBMP before = Pattern(5, 4, 2, dstBpp);
            TFastBMP dst = before;
            Composite(src, mask, dst, 255, c.top, c.left);
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 5; ++x) {
                    for (int ch = 0; ch < dstBpp; ++ch) {
                        const int sx = x - c.left, sy = y - c.top;
                        const uint8_t d = before.Pixel(x, y)[ch];
                        uint8_t expected = d;
                        if (ch < 3 && sx >= 0 && sx < 3 && sy >= 0 && sy < 3) {
                            expected = Mix(d, src.Pixel(sx, sy)[ch], mask.Pixel(sx, sy)[ch]);
                        }
                        ASSERT_EQ(dst.Pixel(x, y)[ch], expected) << "bpp " << dstBpp << " at " << c.top << ","
                                                                 << c.left << " pixel " << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(Compositing, ZeroOpacityLeavesTheDestinationUnchanged) {
    TFastBMP src = Pattern(4, 4, 3);
    TFastBMP mask(4, 4);
    mask.Fill(255);
    const TFastBMP before = Pattern(6, 6, 4);
    TFastBMP dst = before;
    Composite(src, mask, dst, 0, 1, 1);
    CompositeBlend(src, mask, dst, bmScreen, 0, 1, 1);
    CompositeRotated(src, mask, dst, false, 30, 0, 1, 1);
    CompositeRotatedBlend(src, mask, dst, bmDifference, true, 30, 0, 3, 3);
    EXPECT_TRUE(SamePixels(dst, before));
}

TEST(Compositing, BlendCompositeMixesTheBlendedValueAndWritesItBack) {
    TFastBMP src(1, 1);
    src.FillColor(100, 200, 30);
    TFastBMP mask(1, 1);
    mask.Fill(255);
    TFastBMP dst(1, 1);
    dst.FillColor(100, 100, 30);
    CompositeBlend(src, mask, dst, bmLinearBurn, 255, 0, 0);
    EXPECT_EQ(src.Pixel(0, 0)[0], 0);  // 100 + 100 burns to 0
    EXPECT_EQ(src.Pixel(0, 0)[1], 45); // 200 + 100 − 255
    EXPECT_EQ(dst.Pixel(0, 0)[0], Mix(100, 0, 255));
    EXPECT_EQ(dst.Pixel(0, 0)[1], Mix(100, 45, 255));
    EXPECT_EQ(dst.Pixel(0, 0)[2], 0);
}

TEST(Compositing, RotatedAtZeroDegreesMatchesStraight) {
    const TFastBMP src = Pattern(5, 4, 5);
    TFastBMP mask = Pattern(5, 4, 6);
    for (int dstBpp : {3, 4}) {
        TFastBMP straight = Pattern(9, 7, 7, dstBpp);
        TFastBMP rotated = straight;
        Composite(src, mask, straight, 200, 2, -1);
        CompositeRotated(src, mask, rotated, false, 0, 200, 2, -1);
        EXPECT_TRUE(SamePixels(straight, rotated)) << dstBpp;
    }
}

TEST(Compositing, RotatedHalfTurnMirrorsAboutTheAnchor) {
    TFastBMP src(2, 2);
    src.Pixel(0, 0)[0] = 10;
    src.Pixel(1, 0)[0] = 20;
    src.Pixel(0, 1)[0] = 30;
    src.Pixel(1, 1)[0] = 40;
    TFastBMP mask(2, 2);
    mask.Fill(255);
    TFastBMP dst(6, 6);
    CompositeRotated(src, mask, dst, false, 180, 255, 3, 3);
    EXPECT_EQ(dst.Pixel(2, 2)[0], Mix(0, 10, 255));
    EXPECT_EQ(dst.Pixel(1, 2)[0], Mix(0, 20, 255));
    EXPECT_EQ(dst.Pixel(2, 1)[0], Mix(0, 30, 255));
    EXPECT_EQ(dst.Pixel(1, 1)[0], Mix(0, 40, 255));
    EXPECT_EQ(dst.Pixel(3, 3)[0], 0);
}

// Skipping destination pixels that cannot reach the source must not change a single byte.
TEST(Compositing, RotatedMatchesAWholeDestinationScan) {
    const TFastBMP src = Pattern(7, 5, 8);
    const TFastBMP mask = Pattern(7, 5, 9);
    struct Case {
        int mode;
        bool centred;
        double angle;
        int opacity, y, x;
    };
    const Case cases[] = {
        {bmNormal, false, 30, 255, 4, 6},      {bmNormal, true, -30, 230, 8, 10},
        {bmScreen, false, 90, 255, 0, 0},      {bmExclusion, true, 45, 255, 8, 10},
        {bmMultiply, false, 200, 180, 12, 3},  {bmNormal, false, 17.5, 255, -3, -4},
        {bmDifference, true, 359, 255, 0, 19}, {bmNormal, false, 75, 255, 20, 25},
    };
    for (const Case& c : cases) {
        for (int dstBpp : {3, 4}) {
            TFastBMP expected = Pattern(20, 16, 10, dstBpp);
            TFastBMP actual = expected;
            ReferenceRotated(src, mask, expected, c.mode, c.centred, c.angle, c.opacity, c.y, c.x);
            CompositeRotatedBlend(src, mask, actual, c.mode, c.centred, c.angle, c.opacity, c.y, c.x);
            EXPECT_TRUE(SamePixels(expected, actual)) << "angle " << c.angle << " bpp " << dstBpp;
        }
    }
}

// Runs of a mask that cannot show are skipped; one channel just above the threshold must not be.
TEST(Compositing, TransparentRunsAreSkippedButNotTheirNeighbours) {
    const TFastBMP src = Pattern(150, 2, 11);
    TFastBMP mask(150, 2);
    mask.Fill(127); // invisible at opacity 128
    mask.Pixel(100, 1)[1] = 128;
    for (int dstBpp : {3, 4}) {
        const TFastBMP before = Pattern(150, 2, 12, dstBpp);
        TFastBMP dst = before;
        Composite(src, mask, dst, 128, 0, 0);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 150; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const uint8_t d = before.Pixel(x, y)[c];
                    const uint8_t expected =
                        Mix(d, src.Pixel(x, y)[c], EffectiveAlpha(mask.Pixel(x, y)[c], 128));
                    ASSERT_EQ(dst.Pixel(x, y)[c], expected) << dstBpp << " at " << x << "," << y << "," << c;
                }
            }
        }
        EXPECT_NE(dst.Pixel(100, 1)[1], before.Pixel(100, 1)[1]);
    }
}
