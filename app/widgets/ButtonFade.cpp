/*
 * Steps a button's fade level by 10 toward 0 or 255 and blends the normal and hover cells byte by
 * byte at a level. The blend reads products from a 256 × 511 table built on first use.
 */
#include "widgets/ButtonFade.h"

#include <array>
#include <cstdint>

namespace {

constexpr int LevelCount = 256;
constexpr int DifferenceCount = 511; // −255 … 255

using TProductRow = std::array<std::int16_t, DifferenceCount>;

// T[level][difference + 255]; the blend looks products up instead of multiplying per pixel.
const std::array<TProductRow, LevelCount>& ProductTable() {
    static const auto table = [] {
        std::array<TProductRow, LevelCount> products{};
        for (int level = 0; level < LevelCount; ++level) {
            for (int difference = -255; difference <= 255; ++difference) {
                // Level 128 and difference −1 give −128 >> 8 = −1, so even a one-step difference
                // can lower a byte.
                products[level][difference + 255] = static_cast<std::int16_t>((level * difference) >> 8);
            }
        }
        return products;
    }();
    return table;
}

} // namespace

TFadeTick TButtonFade::Tick() {
    const int drawn = level_;
    level_ += direction_ == TFadeDirection::In ? Step : -Step;
    // Leaving 0 … 255 ends the fade. Fading in from 250 draws 250 and reaches 260, so the tick
    // reports Finished with the level set to 255 and cell 1.
    if (level_ >= 0 && level_ <= Full) {
        return {drawn, false, 0};
    }
    const bool fadedIn = direction_ == TFadeDirection::In;
    level_ = fadedIn ? Full : 0;
    direction_ = TFadeDirection::None;
    return {drawn, true, fadedIn ? 1 : 0};
}

int FadeProduct(int level, int difference) {
    return ProductTable()[level][difference + 255];
}

QImage BlendCells(const QImage& normal, const QImage& hover, int level) {
    QImage result(normal.size(), QImage::Format_RGB888);
    // Pointing at the row's middle lets a signed difference −255 … 255 index it directly.
    const std::int16_t* products = ProductTable()[level].data() + 255;
    const int bytesPerRow = normal.width() * 3;
    for (int y = 0; y < normal.height(); ++y) {
        const std::uint8_t* from = normal.constScanLine(y);
        const std::uint8_t* to = hover.constScanLine(y);
        std::uint8_t* out = result.scanLine(y);
        for (int x = 0; x < bytesPerRow; ++x) {
            // All three bytes of a pixel are blended alike. Each row stops at width × 3 bytes, so
            // row padding is never read.
            out[x] = static_cast<std::uint8_t>(from[x] + products[to[x] - from[x]]);
        }
    }
    return result;
}
