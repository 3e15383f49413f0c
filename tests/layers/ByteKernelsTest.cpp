// The portable row loops must give exactly the bytes of the SSE2 ones, and neither may touch a
// byte past the row. Random rows of every length up to several vectors, so that each way a row can
// end (whole vectors, leftovers, shorter than one vector) is met; every contrast and saturation
// weight. The SSE2 loops themselves are held to the plain arithmetic in PixelEffectsTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "layers/ByteKernels.h"

namespace {

constexpr int kGuardBytes = 19;

using RowCall = std::function<void(const TByteKernels&, uint8_t* row, int width)>;

struct KernelCase {
    const char* name;
    int bytesPerPixel;
    int firstWeight, lastWeight;
    std::function<RowCall(int weight)> call;
};

TEST(ByteKernels, PortableLoopsGiveTheBytesOfTheSse2Ones) {
    const TByteKernels* sse2 = Sse2ByteKernels();
    if (sse2 == nullptr) {
        GTEST_SKIP() << "this build has no SSE2 loops to compare with";
    }
    const TByteKernels& portable = PortableByteKernels();
    // Lowering takes a second row of amounts; it is filled from the same generator.
    std::vector<uint8_t> amounts;
    const auto contrast = [](bool hasAlpha) {
        return [hasAlpha](int weight) -> RowCall {
            return [=](const TByteKernels& k, uint8_t* row, int width) {
                k.Contrast(row, width * (hasAlpha ? 4 : 3), hasAlpha, weight);
            };
        };
    };
    const auto saturate = [](int bytesPerPixel) {
        return [bytesPerPixel](int weight) -> RowCall {
            return [=](const TByteKernels& k, uint8_t* row, int width) {
                k.Saturate(row, width, bytesPerPixel, weight);
            };
        };
    };
    const KernelCase cases[] = {
        {"contrast, 3 bytes", 3, -255, 255, contrast(false)},
        {"contrast, 4 bytes", 4, -255, 255, contrast(true)},
        {"saturation, 3 bytes", 3, 0, 510, saturate(3)},
        {"saturation, 4 bytes", 4, 0, 510, saturate(4)},
        {"lowering", 1, 0, 0,
         [&amounts](int) -> RowCall {
             return [&amounts](const TByteKernels& k, uint8_t* row, int width) {
                 k.Lower(row, amounts.data(), width);
             };
         }},
    };
    std::mt19937 generator(20261214);
    const auto randomBytes = [&](size_t count) {
        std::vector<uint8_t> bytes(count);
        std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<uint8_t>(generator() >> 24); });
        return bytes;
    };
    for (const KernelCase& c : cases) {
        for (int weight = c.firstWeight; weight <= c.lastWeight; ++weight) {
            const RowCall call = c.call(weight);
            for (int width = 0; width <= 40; ++width) {
                const size_t rowBytes = static_cast<size_t>(width) * c.bytesPerPixel;
                amounts = randomBytes(rowBytes);
                const std::vector<uint8_t> original = randomBytes(rowBytes + kGuardBytes);
                std::vector<uint8_t> fromPortable = original;
                std::vector<uint8_t> fromSse2 = original;
                call(portable, fromPortable.data(), width);
                call(*sse2, fromSse2.data(), width);
                ASSERT_TRUE(std::equal(fromPortable.begin() + rowBytes, fromPortable.end(),
                                       original.begin() + rowBytes))
                    << c.name << ": the portable loop wrote past a row of " << width;
                ASSERT_EQ(fromPortable, fromSse2) << c.name << ", weight " << weight << ", width " << width;
            }
        }
    }
}

} // namespace
