/*
 * Holds the layer compositing routines to arithmetic written out plainly in these tests. Mix is
 * checked over every input, EffectiveAlpha by example, and BlendChannel for each mode. Composite,
 * CompositeBlend and the rotated variants are compared with per-pixel references, including
 * clipping at every edge and the untouched fourth byte of 32-bit frames. ReferenceSample restates
 * in double precision how a rotated placement maps a destination pixel to a bilinear sample of
 * source and mask. SampleTurned must stay within one level of it, and CompositeBlendKeepingSource
 * and TTurnedWatermarkCache must reproduce CompositeRotatedBlend exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "layers/Compositing.h"
#include "layers/TurnedWatermarkCache.h"

namespace {

// Like a gradient but seeded, so two patterns of the same size differ; the modulo keeps each byte
// in 0..255.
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

// What the rotated routines sample for destination pixel (col, row), in double precision straight
// from the arithmetic; false when the pixel's rounded source position lies outside the source.
bool ReferenceSample(const TFastBMP& src, const TFastBMP& mask, QSize dstSize, bool centred, double angle,
                     int y, int x, int col, int row, int (&colour)[3], int (&coverage)[3]) {
    // The angle is negated because each destination pixel is turned back to find where in the
    // source it came from.
    const double theta = -angle * M_PI / 180.0;
    const double s = std::sin(theta), c = std::cos(theta);
    // Doubled coordinates keep the pixel centre exact: h and v are twice the offset of the centre
    // (col + 0.5, row + 0.5) from the anchor (x, y).
    const double h = 2.0 * (col - x) + 1, v = 2.0 * (row - y) + 1;
    // Subtracting 1 before halving measures the source position from pixel centres. At angle 0,
    // col = x gives h = 1 and sx = 0, which is the first source column.
    double sx = (c * h - s * v - 1) / 2, sy = (s * h + c * v - 1) / 2;
    // A centred placement adds the anchor minus half the size difference, rounded down by integer
    // division. For a 20-wide destination and a 7-wide source that is x − 6.
    if (centred) {
        sx += x - (dstSize.width() - src.Width()) / 2;
        sy += y - (dstSize.height() - src.Height()) / 2;
    }
    // The nearest source pixel decides whether the destination pixel is drawn at all; a position
    // outside the source leaves the pixel untouched.
    const int x0 = static_cast<int>(std::nearbyint(sx)), y0 = static_cast<int>(std::nearbyint(sy));
    if (x0 < 0 || x0 >= src.Width() || y0 < 0 || y0 >= src.Height()) {
        return false;
    }
    const double fx = sx - x0, fy = sy - y0;
    // Right and lower neighbours are clamped to the last column and row, so at the edge both ends
    // of the interpolation are the same pixel.
    const int x1 = std::min(x0 + 1, src.Width() - 1), y1 = std::min(y0 + 1, src.Height() - 1);
    const auto sample = [&](const TFastBMP& b, int ch) {
        const double top = b.Pixel(x0, y0)[ch] + fx * (b.Pixel(x1, y0)[ch] - b.Pixel(x0, y0)[ch]);
        const double bottom = b.Pixel(x0, y1)[ch] + fx * (b.Pixel(x1, y1)[ch] - b.Pixel(x0, y1)[ch]);
        // fx and fy lie in −0.5..0.5 because x0 and y0 are rounded, so a negative fraction
        // extrapolates past the two samples; the clamp keeps the result a byte.
        return static_cast<int>(std::clamp(std::nearbyint(top + fy * (bottom - top)), 0.0, 255.0));
    };
    for (int ch = 0; ch < 3; ++ch) {
        colour[ch] = sample(src, ch);
        coverage[ch] = sample(mask, ch);
    }
    return true;
}

// The rotated composite scanning every destination pixel, written straight from the arithmetic.
void ReferenceRotated(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int mode, bool centred,
                      double angle, int opacity, int y, int x) {
    // Visits every destination pixel, so it cannot miss pixels that the routine under test might
    // skip.
    const QSize dstSize(dst.Width(), dst.Height());
    for (int row = 0; row < dst.Height(); ++row) {
        for (int col = 0; col < dst.Width(); ++col) {
            int colour[3], coverage[3];
            if (!ReferenceSample(src, mask, dstSize, centred, angle, y, x, col, row, colour, coverage)) {
                continue;
            }
            for (int ch = 0; ch < 3; ++ch) {
                uint8_t* d = dst.Pixel(col, row) + ch;
                // Blends the sampled colour with the destination, then mixes toward that value by
                // this channel's own coverage lowered by opacity.
                const uint8_t value = BlendChannel(mode, static_cast<uint8_t>(colour[ch]), *d);
                *d = Mix(*d, value, EffectiveAlpha(coverage[ch], opacity));
            }
        }
    }
}

// Compares the row bytes of a only, so both bitmaps must share width, height and depth.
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
                // Mix must equal c plus alpha*(s−c)/256 floored toward minus infinity.
                // AlphaTableEntry holds that step for each alpha and signed difference, as a byte.
                const int expected = c + static_cast<int>(std::floor(alpha * (s - c) / 256.0));
                ASSERT_EQ(Mix(c, s, alpha), expected) << alpha << " " << s << " " << c;
                ASSERT_EQ(AlphaTableEntry(alpha, s - c), static_cast<uint8_t>(expected - c));
            }
        }
    }
    // Alpha 255 never quite reaches a higher source: floor(255*255/256) = 254. Going down,
    // floor(−255*255/256) = −255 gives 0.
    EXPECT_EQ(Mix(0, 255, 255), 254);
    EXPECT_EQ(Mix(255, 0, 255), 0);
}

// The mask is lowered by 255 minus opacity and stopped at zero: 200 at opacity 128 gives 200 − 127
// = 73, and 127 at 128 gives 0.
TEST(Compositing, EffectiveAlphaLowersTheMaskByTheMissingOpacity) {
    EXPECT_EQ(EffectiveAlpha(255, 255), 255);
    EXPECT_EQ(EffectiveAlpha(200, 255), 200);
    EXPECT_EQ(EffectiveAlpha(127, 128), 0);
    EXPECT_EQ(EffectiveAlpha(200, 128), 73);
    EXPECT_EQ(EffectiveAlpha(255, 0), 0);
}

// Mode numbers outside the known modes, here 9 and −1, return the source value as bmNormal does.
// Linear burn of 200 and 100 gives 200 + 100 − 255 = 45.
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

// The mask is full except for one channel of the centre pixel, and the offsets cut the source on
// each side. Covered channels must be Mix of destination and source at the mask value; every other
// byte, alpha included, stays unchanged.
TEST(Compositing, StraightCompositeClipsOnEverySide) {
    const TFastBMP src = Pattern(3, 3, 1);
    TFastBMP mask(3, 3);
    mask.Fill(255);
    mask.Pixel(1, 1)[0] = 100; // one channel partly transparent
    struct Case {
        int top, left;
    };
    for (int dstBpp : {3, 4}) {
        // Offsets such as (9, 0) and (−3, −3) put the source wholly outside the 5x4 destination,
        // which must then stay as it was.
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

// At opacity 0 each routine, straight or rotated and blended or not, must leave the destination
// unchanged byte for byte.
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

// CompositeBlend writes the blended value back into src, which is why src is read after the call;
// the destination then moves toward that value by Mix.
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
    // In the third channel 30 + 30 burns to 0, and Mix of 30 toward 0 at alpha 255 is 30 +
    // floor(−7650/256) = 30 − 30 = 0.
    EXPECT_EQ(dst.Pixel(0, 0)[2], 0);
}

// At angle 0 the rotated routine must match the straight one byte for byte, also when the
// placement is clipped at the left edge (x = −1).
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

// For a half turn about anchor (3, 3), source pixel (0, 0) lands at (2, 2) and (1, 1) at (1, 1).
// The reference gives source column −1 for (3, 3), so that pixel stays 0.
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
    // The cases combine modes, both placements, angles across a full turn, partial opacity, and
    // anchors inside, before and beyond the 20x16 destination.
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

// Every channel of a straight placement is Mix of destination and source at the effective alpha,
// whatever the run lengths and the destination's depth (alpha bytes of 32-bit frames stay).
TEST(Compositing, StraightCompositeMixesEveryChannel) {
    // The 71-wide source placed at column 2 leaves two columns untouched on each side of the
    // 75-wide destination.
    const TFastBMP src = Pattern(71, 3, 51);
    const TFastBMP mask = Pattern(71, 3, 52);
    for (const int opacity : {255, 200, 77}) {
        for (const int dstBpp : {3, 4}) {
            const TFastBMP before = Pattern(75, 5, 53, dstBpp);
            TFastBMP dst = before;
            Composite(src, mask, dst, opacity, 1, 2);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 71; ++x) {
                    const uint8_t* d = before.Pixel(x + 2, y + 1);
                    for (int c = 0; c < 3; ++c) {
                        // Each channel uses its own mask byte, lowered by opacity.
                        const int alpha = EffectiveAlpha(mask.Pixel(x, y)[c], opacity);
                        ASSERT_EQ(dst.Pixel(x + 2, y + 1)[c], Mix(d[c], src.Pixel(x, y)[c], alpha))
                            << opacity << " " << dstBpp << " at " << x << "," << y;
                    }
                    // 32-bit destinations must keep their fourth byte.
                    if (dstBpp == 4) {
                        ASSERT_EQ(dst.Pixel(x + 2, y + 1)[3], d[3]);
                    }
                }
            }
        }
    }
}

// Runs of a mask that cannot show are skipped; one channel just above the threshold must not be.
TEST(Compositing, TransparentRunsAreSkippedButNotTheirNeighbours) {
    // At opacity 128 a mask of 127 gives effective alpha 0, so the whole mask is invisible except
    // one channel at (100, 1), whose 128 gives alpha 1.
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
        // With alpha 1 the floored step is −1 when the source is below the destination, so that
        // channel changes; this shows the routine did not skip it with its invisible neighbours.
        EXPECT_NE(dst.Pixel(100, 1)[1], before.Pixel(100, 1)[1]);
    }
}

// The turned sampling works in fixed point; it must reach the same source pixels as the double
// formula and give every value within one level of it, over a broad range of placements.
TEST(Compositing, TurnedSamplesStayWithinOneLevelOfDoublePrecision) {
    struct Case {
        int srcWidth, srcHeight, dstWidth, dstHeight;
        bool centred;
        int y, x;
    };
    // Includes one-pixel-wide and one-pixel-high sources, a source as large as the destination,
    // and an anchor left of the destination.
    const Case cases[] = {
        {7, 5, 20, 16, false, 4, 6},  {40, 23, 61, 47, true, 23, 30},  {1, 9, 17, 13, false, 2, 8},
        {13, 1, 15, 21, true, 10, 7}, {31, 30, 33, 29, false, -5, 40}, {64, 48, 64, 48, true, 24, 32},
        {9, 9, 12, 11, true, 0, 11},
    };
    // Covers every quadrant, exact and near right angles, a negative angle, and 725, which is past
    // a full turn.
    const double angles[] = {0,   0.5, 1,   15,    30,  45,  60,  89.9, 90,
                             120, 135, 180, 211.7, 270, 300, 359, -30,  725};
    for (const Case& c : cases) {
        const TFastBMP src = Pattern(c.srcWidth, c.srcHeight, 21);
        TFastBMP mask = Pattern(c.srcWidth, c.srcHeight, 22);
        mask.Pixel(0, 0)[1] = 0; // some transparency among the coverage ramps
        const QSize dstSize(c.dstWidth, c.dstHeight);
        for (const double angle : angles) {
            const TTurnedSample sample = SampleTurned(src, mask, dstSize, c.centred, angle, c.y, c.x);
            // The sample is a pair of bitmaps placed at Origin in destination coordinates; their
            // extent is the area the sample covers.
            const QRect area(sample.Origin, QSize(sample.Colour.Width(), sample.Colour.Height()));
            for (int row = 0; row < c.dstHeight; ++row) {
                for (int col = 0; col < c.dstWidth; ++col) {
                    int colour[3], coverage[3];
                    const bool inside = ReferenceSample(src, mask, dstSize, c.centred, angle, c.y, c.x, col,
                                                        row, colour, coverage);
                    const bool sampled = area.contains(col, row);
                    // Every pixel whose source position falls inside the source must lie within
                    // the sampled area, which may be larger.
                    ASSERT_TRUE(sampled || !inside) << angle << " at " << col << "," << row;
                    for (int ch = 0; sampled && ch < 3; ++ch) {
                        const int gotMask = sample.Mask.Pixel(col - area.left(), row - area.top())[ch];
                        const int gotColour = sample.Colour.Pixel(col - area.left(), row - area.top())[ch];
                        const std::string where = std::to_string(angle) + " at " + std::to_string(col) + "," +
                                                  std::to_string(row) + " channel " + std::to_string(ch);
                        // Covered pixels that the reference leaves outside must have zero
                        // coverage, so they draw nothing.
                        if (!inside) {
                            ASSERT_EQ(gotMask, 0) << where;
                            continue;
                        }
                        ASSERT_LE(std::abs(gotMask - coverage[ch]), 1) << where;
                        // Colour is compared only where coverage is nonzero.
                        if (gotMask != 0) {
                            ASSERT_LE(std::abs(gotColour - colour[ch]), 1) << where;
                        }
                    }
                }
            }
        }
    }
}

// A kept turned sample laid straight must change a frame exactly as the rotated routine does.
TEST(Compositing, TurnedSampleLaidStraightEqualsTheRotatedComposite) {
    const TFastBMP src = Pattern(23, 11, 31);
    const TFastBMP mask = Pattern(23, 11, 32);
    for (const double angle : {30.0, 147.0, -75.0}) {
        for (const bool centred : {false, true}) {
            // One sample per angle and placement is reused for every mode, opacity and depth, so
            // it must not depend on them.
            const TTurnedSample sample = SampleTurned(src, mask, QSize(29, 25), centred, angle, 12, 9);
            for (int mode = bmNormal; mode <= bmDifference; ++mode) {
                for (const int opacity : {255, 200, 128, 1}) {
                    for (const int dstBpp : {3, 4}) {
                        TFastBMP direct = Pattern(29, 25, 33, dstBpp);
                        TFastBMP laid = direct;
                        const QRect directArea =
                            CompositeRotatedBlend(src, mask, direct, mode, centred, angle, opacity, 12, 9);
                        // Laying the kept sample straight at its origin must change the same bytes
                        // as the rotated routine and report the same rectangle.
                        const QRect laidArea =
                            CompositeBlendKeepingSource(sample.Colour, sample.Mask, laid, mode, opacity,
                                                        sample.Origin.y(), sample.Origin.x());
                        ASSERT_TRUE(SamePixels(direct, laid))
                            << angle << " centred " << centred << " mode " << mode << " opacity " << opacity;
                        EXPECT_EQ(directArea, laidArea);
                    }
                }
            }
        }
    }
}

// Frame after frame the cache must lay what the rotated routine lays, whether the placement stays
// (and the sample is reused, also at another opacity and blend mode), changes, or the source
// changes and the owner clears it.
TEST(TurnedWatermarkCache, LaysAsTheRotatedCompositeFrameAfterFrame) {
    TFastBMP src = Pattern(17, 9, 41);
    const TFastBMP mask = Pattern(17, 9, 42);
    struct Draw {
        double angle;
        int opacity, mode, y, x;
        bool sourceChanges;
    };
    // In order, the draws repeat a placement, change only opacity and mode, change the source,
    // change the angle and then the position, and finally change only opacity and mode again.
    const Draw draws[] = {
        {30, 255, bmNormal, 10, 12, false}, {30, 255, bmNormal, 10, 12, false},
        {30, 160, bmScreen, 10, 12, false}, {30, 200, bmNormal, 10, 12, true},
        {30, 200, bmNormal, 10, 12, false}, {31, 200, bmNormal, 10, 12, false},
        {31, 200, bmNormal, 11, 12, false}, {31, 200, bmNormal, 11, 12, false},
        {31, 90, bmDarken, 11, 12, false},
    };
    TTurnedWatermarkCache cache;
    int step = 0;
    for (const Draw& d : draws) {
        // The cache is cleared whenever the source changes, as its owner must do.
        if (d.sourceChanges) {
            src = Pattern(17, 9, 43);
            cache.Clear();
        }
        // Each step starts from a different 32-bit frame, so output carried over from an earlier
        // step would not match.
        TFastBMP expected = Pattern(30, 22, 44 + step, 4);
        TFastBMP actual = expected;
        CompositeRotatedBlend(src, mask, expected, d.mode, true, d.angle, d.opacity, d.y, d.x);
        cache.Lay(src, mask, actual, d.mode, true, d.angle, d.opacity, d.y, d.x);
        EXPECT_TRUE(SamePixels(expected, actual)) << "draw " << step;
        ++step;
    }
}
