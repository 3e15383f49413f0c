// The sharpen gathers most of its sums a row at a time and runs only the pixel-to-pixel dependency
// in sequence; it must give exactly the bytes of the rule applied pixel by pixel in reading order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "layers/AreaEffects.h"

namespace {

// Each channel becomes (256c − 16s) div 128, limited to 0..255, with s the sum of the eight
// neighbours at `distance` (coordinates clamped), in place, row by row, left to right.
void ReferenceSharpen(TFastBMP& frame, int distance) {
    const int width = frame.Width(), height = frame.Height();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = frame.Pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (const int dy : {-distance, 0, distance}) {
                    for (const int dx : {-distance, 0, distance}) {
                        if (dx != 0 || dy != 0) {
                            const int nx = std::clamp(x + dx, 0, width - 1);
                            const int ny = std::clamp(y + dy, 0, height - 1);
                            sum += frame.Pixel(nx, ny)[c];
                        }
                    }
                }
                p[c] = static_cast<uint8_t>(std::clamp((256 * p[c] - 16 * sum) / 128, 0, 255));
            }
        }
    }
}

} // namespace

TEST(AreaEffects, SharpenGivesTheRuleInReadingOrderForEveryDistanceAndShape) {
    std::mt19937 generator(20261214);
    std::uniform_int_distribution<int> byte(0, 255);
    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{1, 1}, {2, 5}, {5, 2}, {3, 3}, {7, 6}, {19, 4}, {21, 23}, {67, 9}};
    for (const int bytesPerPixel : {3, 4}) {
        for (const Shape shape : shapes) {
            for (int distance = 1; distance <= 10; ++distance) {
                // Rows with guard bytes after the pixels, which must stay as they are.
                const int stride = shape.width * bytesPerPixel + 5;
                std::vector<uint8_t> pixels(static_cast<size_t>(stride) * shape.height);
                std::generate(pixels.begin(), pixels.end(),
                              [&] { return static_cast<uint8_t>(byte(generator)); });
                std::vector<uint8_t> expected = pixels;
                TFastBMP reference =
                    TFastBMP::View(expected.data(), shape.width, shape.height, bytesPerPixel, stride);
                ReferenceSharpen(reference, distance);
                TFastBMP frame =
                    TFastBMP::View(pixels.data(), shape.width, shape.height, bytesPerPixel, stride);
                ApplySharpen(frame, distance);
                ASSERT_EQ(pixels, expected) << shape.width << "x" << shape.height << " at " << bytesPerPixel
                                            << " bytes per pixel, distance " << distance;
            }
        }
    }
}
