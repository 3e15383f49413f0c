/*
 * Builds deterministic test frames. SyntheticFrame sums two shared value-noise fields scrolled by
 * the frame index, a pattern of 20-level edges, a vertical gradient and per-frame grain.
 * Neighbouring frames therefore move and differ, yet every run gives the same pixels. FlatFrame
 * gives a uniform picture, and Psnr compares two frames pixel by pixel.
 */
#include "SyntheticLuma.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Bilinear value noise on a grid of `cell` pixels, fixed by `seed`.
class TValueNoise {
public:
    // Fills the 64x64 table from the seed with values from 0 to 0.999 in steps of 0.001.
    TValueNoise(int cell, unsigned seed) : FCell(cell) {
        std::mt19937 random(seed);
        for (auto& v : FValues)
            v = static_cast<float>(random() % 1000) / 1000.0f;
    }

    float At(float x, float y) const {
        // Interpolates bilinearly between the four table values around the point; floor puts
        // negative coordinates, as x - dx gives, in the right cell.
        const float gx = x / FCell, gy = y / FCell;
        const int x0 = static_cast<int>(std::floor(gx)), y0 = static_cast<int>(std::floor(gy));
        const float fx = gx - x0, fy = gy - y0;
        const float top = Value(x0, y0) + fx * (Value(x0 + 1, y0) - Value(x0, y0));
        const float bottom = Value(x0, y0 + 1) + fx * (Value(x0 + 1, y0 + 1) - Value(x0, y0 + 1));
        return top + fy * (bottom - top);
    }

private:
    // Masking with 63 wraps every coordinate, negative ones included, so the noise repeats every
    // 64 cells.
    float Value(int x, int y) const { return FValues[((y & 63) * 64 + (x & 63))]; }
    int FCell;
    float FValues[64 * 64];
};

} // namespace

TLumaFrame SyntheticFrame(int width, int height, int index) {
    // Static, so both tables are built once and shared by all frames.
    static const TValueNoise coarse(24, 1), fine(5, 2);
    TLumaFrame frame{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    std::mt19937 grain(static_cast<unsigned>(index) + 100);
    const float dx = 3.0f * index, dy = 2.0f * index;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float texture = 120 * coarse.At(x + dx, y + dy) + 50 * fine.At(x - dx, y + dy);
            // Alternating 40x30 blocks add 20, and the pattern moves 3 pixels per frame along with
            // the texture.
            const float edges = ((x + static_cast<int>(dx)) / 40 + y / 30) % 2 ? 20.0f : 0.0f;
            // Grain adds -3..+3. For example, a texture of 100 on row 50 inside an edge block
            // gives 30 + 100 + 20 + 5, so the pixel lands between 152 and 158.
            const float value = 30 + texture + edges + 0.1f * y + static_cast<float>(grain() % 7) - 3;
            frame.Pixels[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
        }
    return frame;
}

TLumaFrame FlatFrame(int width, int height, std::uint8_t value) {
    return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, value)};
}

double Psnr(const TLumaFrame& a, const TLumaFrame& b) {
    double squares = 0;
    for (std::size_t i = 0; i < a.Pixels.size(); ++i) {
        const double d = static_cast<double>(a.Pixels[i]) - b.Pixels[i];
        squares += d * d;
    }
    const double mse = squares / a.Pixels.size();
    // Identical frames return 99 dB instead of dividing by zero.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}
