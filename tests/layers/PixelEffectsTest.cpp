// Contrast and saturation work on sixteen bytes at a time with the leftover pixels of each row done
// one by one; both must give exactly the bytes of the plain per-channel arithmetic written out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "layers/PixelEffects.h"

namespace {

int Limit(int value) {
    return std::clamp(value, 0, 255);
}

// v + (v − 128)·C/256 with the division truncating towards zero.
void ReferenceContrast(uint8_t* pixel, int contrast) {
    for (int c = 0; c < 3; ++c) {
        pixel[c] = static_cast<uint8_t>(Limit(pixel[c] + (pixel[c] - 128) * contrast / 256));
    }
}

// Each channel c: g − g·k/256 + c·k/256 (both quotients rounded down), g the mean of B, G, R
// rounded down.
void ReferenceSaturation(uint8_t* pixel, int k) {
    const int grey = (pixel[0] + pixel[1] + pixel[2]) / 3;
    const int base = grey - grey * k / 256;
    for (int c = 0; c < 3; ++c) {
        pixel[c] = static_cast<uint8_t>(Limit(base + pixel[c] * k / 256));
    }
}

using PixelRule = std::function<void(uint8_t*)>;
using FrameEffect = std::function<void(TFastBMP&)>;

// Runs `effect` on a view of `pixels` (rows `stride` bytes apart, the bytes past each row's pixels
// being a guard) and compares every byte with `rule` applied to each pixel of the original.
void ExpectSameAsRule(std::vector<uint8_t> pixels, int width, int height, int bytesPerPixel, int stride,
                      const FrameEffect& effect, const PixelRule& rule) {
    std::vector<uint8_t> expected = pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rule(expected.data() + y * stride + x * bytesPerPixel); // alpha and guard bytes stay
        }
    }
    TFastBMP frame = TFastBMP::View(pixels.data(), width, height, bytesPerPixel, stride);
    effect(frame);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const int y = static_cast<int>(i) / stride;
        const int column = static_cast<int>(i) % stride;
        ASSERT_EQ(pixels[i], expected[i]) << "row " << y << ", byte " << column << " (pixel "
                                          << column / bytesPerPixel << ") of a " << width << "-pixel row";
    }
}

TEST(PixelEffects, SaturationGivesThePlainArithmeticForEveryColour) {
    // All 256³ colours: one frame per blue value with green down and red across, plus three more
    // pixels per row so that a 32-bit row ends in leftover pixels too. The alpha bytes vary.
    constexpr int kWidth = 259;
    for (const int bytesPerPixel : {3, 4}) {
        const int stride = kWidth * bytesPerPixel + 5;
        for (const int k : {0, 1, 128, 255, 256, 315, 510}) {
            for (int blue = 0; blue < 256; ++blue) {
                SCOPED_TRACE(testing::Message()
                             << bytesPerPixel << " bytes per pixel, k = " << k << ", blue " << blue);
                std::vector<uint8_t> pixels(static_cast<size_t>(stride) * 256, 0xA5);
                for (int y = 0; y < 256; ++y) {
                    for (int x = 0; x < kWidth; ++x) {
                        uint8_t* pixel = pixels.data() + y * stride + x * bytesPerPixel;
                        pixel[0] = static_cast<uint8_t>(blue);
                        pixel[1] = static_cast<uint8_t>(y);
                        pixel[2] = static_cast<uint8_t>(x);
                        if (bytesPerPixel == 4) {
                            pixel[3] = static_cast<uint8_t>(x * 7 + y * 13 + blue);
                        }
                    }
                }
                ExpectSameAsRule(
                    std::move(pixels), kWidth, 256, bytesPerPixel, stride,
                    [k](TFastBMP& frame) { ApplySaturation(frame, k); },
                    [k](uint8_t* pixel) { ReferenceSaturation(pixel, k); });
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

TEST(PixelEffects, ContrastGivesThePlainArithmeticForEveryValueAndWeight) {
    // Every byte value in each colour channel, at every contrast, with varying alpha.
    constexpr int kWidth = 259;
    constexpr int kHeight = 2;
    for (const int bytesPerPixel : {3, 4}) {
        const int stride = kWidth * bytesPerPixel + 3;
        for (int contrast = -255; contrast <= 255; ++contrast) {
            SCOPED_TRACE(testing::Message() << bytesPerPixel << " bytes per pixel, contrast " << contrast);
            std::vector<uint8_t> pixels(static_cast<size_t>(stride) * kHeight, 0x5A);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    uint8_t* pixel = pixels.data() + y * stride + x * bytesPerPixel;
                    for (int c = 0; c < bytesPerPixel; ++c) {
                        pixel[c] = static_cast<uint8_t>(x * (c + 1) * (y + 1) + c * 85);
                    }
                }
            }
            ExpectSameAsRule(
                std::move(pixels), kWidth, kHeight, bytesPerPixel, stride,
                [contrast](TFastBMP& frame) { ApplyContrast(frame, contrast); },
                [contrast](uint8_t* pixel) { ReferenceContrast(pixel, contrast); });
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

// Every offset from −a div 2 to a − 1 − a div 2 comes up about equally often, in whole vectors and
// in the bytes after them (a width of 161 leaves some at both depths); alpha bytes stay.
TEST(PixelEffects, NoiseOffsetsAreUniformOverTheAmplitude) {
    for (const int bytesPerPixel : {3, 4}) {
        for (const int amplitude : {1, 2, 40, 255}) {
            TFastBMP frame(161, 120, bytesPerPixel);
            frame.Fill(128);
            TEffectRandom random(static_cast<uint64_t>(amplitude * 10 + bytesPerPixel));
            ApplyNoise(frame, amplitude, random);
            std::vector<int> counts(256, 0);
            int samples = 0;
            for (int y = 0; y < frame.Height(); ++y) {
                for (int x = 0; x < frame.Width(); ++x) {
                    const uint8_t* p = frame.Pixel(x, y);
                    for (int c = 0; c < 3; ++c, ++samples) {
                        const int offset = p[c] - 128 + amplitude / 2;
                        ASSERT_TRUE(offset >= 0 && offset < amplitude) << amplitude << ": " << offset;
                        ++counts[offset];
                    }
                    if (bytesPerPixel == 4) {
                        ASSERT_EQ(p[3], 128);
                    }
                }
            }
            const double expected = static_cast<double>(samples) / amplitude;
            for (int offset = 0; offset < amplitude; ++offset) {
                // Five standard deviations of a fair count.
                EXPECT_NEAR(counts[offset], expected, 5 * std::sqrt(expected) + 1)
                    << bytesPerPixel << " bytes per pixel, amplitude " << amplitude << ", offset " << offset;
            }
        }
    }
}

TEST(PixelEffects, ShortAndOddRowsGiveThePlainArithmetic) {
    // Random bytes in rows of every width up to a few vectors, so that each way a row can end
    // (whole vectors, leftover pixels, rows shorter than one vector) is met at both depths.
    std::mt19937 generator(20240601);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const int bytesPerPixel : {3, 4}) {
        for (int width = 1; width <= 24; ++width) {
            const int height = 3;
            const int stride = width * bytesPerPixel + 7;
            std::vector<uint8_t> pixels(static_cast<size_t>(stride) * height);
            std::generate(pixels.begin(), pixels.end(),
                          [&] { return static_cast<uint8_t>(byte(generator)); });
            const int k = std::uniform_int_distribution<int>(0, 510)(generator);
            const int contrast = std::uniform_int_distribution<int>(-255, 255)(generator);
            SCOPED_TRACE(testing::Message()
                         << bytesPerPixel << " bytes per pixel, k = " << k << ", contrast " << contrast);
            ExpectSameAsRule(
                pixels, width, height, bytesPerPixel, stride,
                [k](TFastBMP& frame) { ApplySaturation(frame, k); },
                [k](uint8_t* pixel) { ReferenceSaturation(pixel, k); });
            ExpectSameAsRule(
                pixels, width, height, bytesPerPixel, stride,
                [contrast](TFastBMP& frame) { ApplyContrast(frame, contrast); },
                [contrast](uint8_t* pixel) { ReferenceContrast(pixel, contrast); });
        }
    }
}

} // namespace
