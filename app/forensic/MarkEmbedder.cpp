#include "forensic/MarkEmbedder.h"

#include "forensic/MarkLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int BlockSize = 16;
// Rows of dither, repeated down the frame: enough to hide any pattern, few enough to stay in cache.
constexpr int DitherRows = 16;
// Mean absolute step between neighbours at which a block counts as busy.
constexpr float BusyActivity = 4.0f;

// Where pixel `index` of `size` falls on a grid of `cells` chips, as the lower chip and the weight
// of the next one; chip centres sit at (chip + 0.5) / cells of the frame.
void ChipPosition(int index, int size, int cells, int& lower, float& weight) {
    const float position = (index + 0.5f) * cells / size - 0.5f;
    const float clamped = std::clamp(position, 0.0f, static_cast<float>(cells - 1));
    lower = std::min(static_cast<int>(clamped), cells - 2);
    weight = clamped - lower;
}

// Adds one row of the pattern (RMS 32) times the gain (strength * 128), in 1/4096ths of a code value,
// rounded by the dither and clamped to the range. Values already outside the range (super-black,
// say) are not pulled into it. Restrict lets the compiler vectorise it.
void AddPatternRow(std::uint8_t* __restrict line, const std::int8_t* __restrict pattern,
                   const std::uint16_t* __restrict dither, const std::int16_t* __restrict gain, int width,
                   int low, int high) {
    for (int x = 0; x < width; ++x) {
        const int value = line[x];
        const int delta = (pattern[x] * gain[x] + dither[x]) >> 12;
        line[x] = static_cast<std::uint8_t>(
            std::max(std::min(value + delta, std::max(high, value)), std::min(low, value)));
    }
}

} // namespace

TMarkEmbedder::TMarkEmbedder(const TForensicKey& key, std::uint64_t id)
    : FChipValues(TMarkLayout(key).ChipValues(EncodeForensicId(id))) {}

void TMarkEmbedder::PrepareSize(int width, int height) {
    using namespace ForensicGrid;
    if (width == FWidth && height == FHeight)
        return;
    FWidth = width;
    FHeight = height;
    std::vector<float> smooth(static_cast<std::size_t>(width) * height);
    std::vector<int> lowerColumn(width);
    std::vector<float> weightColumn(width);
    for (int x = 0; x < width; ++x)
        ChipPosition(x, width, Columns, lowerColumn[x], weightColumn[x]);
    double energy = 0;
    for (int y = 0; y < height; ++y) {
        int row;
        float wy;
        ChipPosition(y, height, Rows, row, wy);
        const float* above = &FChipValues[row * Columns];
        const float* below = above + Columns;
        for (int x = 0; x < width; ++x) {
            const int c = lowerColumn[x];
            const float wx = weightColumn[x];
            const float top = above[c] + wx * (above[c + 1] - above[c]);
            const float bottom = below[c] + wx * (below[c + 1] - below[c]);
            const float value = top + wy * (bottom - top);
            smooth[static_cast<std::size_t>(y) * width + x] = value;
            energy += value * value;
        }
    }
    const float scale = 32.0f / static_cast<float>(std::sqrt(energy / smooth.size()) + 1e-9);
    FPattern.resize(smooth.size());
    FDither.resize(static_cast<std::size_t>(DitherRows) * width);
    std::uint32_t state = 0x9e3779b9u;
    for (std::size_t i = 0; i < smooth.size(); ++i)
        FPattern[i] = static_cast<std::int8_t>(std::lround(smooth[i] * scale));
    for (std::uint16_t& d : FDither) {
        state = state * 1664525u + 1013904223u;
        d = static_cast<std::uint16_t>(state >> 20);
    }
    FBlockColumns = (width + BlockSize - 1) / BlockSize;
    FBlockRows = (height + BlockSize - 1) / BlockSize;
    FBlockGain.assign(static_cast<std::size_t>(FBlockColumns) * FBlockRows, 0);
    FRowGain.assign(width, 0);
}

void TMarkEmbedder::MeasureTexture(const std::uint8_t* plane, std::ptrdiff_t stride, float rangeScale) {
    const float flat = FlatStrength * rangeScale * 128.0f;
    const float busy = BusyStrength * rangeScale * 128.0f;
    for (int by = 0; by < FBlockRows; ++by) {
        const int y0 = by * BlockSize;
        const int y1 = std::min(y0 + BlockSize, FHeight - 1);
        for (int bx = 0; bx < FBlockColumns; ++bx) {
            const int x0 = bx * BlockSize;
            const int x1 = std::min(x0 + BlockSize, FWidth - 1);
            int sum = 0, count = 0;
            // Every fourth row is enough to tell flat from busy.
            for (int y = y0; y < y1; y += 4) {
                const std::uint8_t* line = plane + y * stride;
                const std::uint8_t* next = line + stride;
                for (int x = x0; x < x1; ++x)
                    sum += std::abs(line[x + 1] - line[x]) + std::abs(next[x] - line[x]);
                count += 2 * (x1 - x0);
            }
            const float activity = count ? static_cast<float>(sum) / count : 0.0f;
            const float gain = flat + (busy - flat) * std::min(activity / BusyActivity, 1.0f);
            FBlockGain[by * FBlockColumns + bx] = static_cast<std::int16_t>(std::lround(gain));
        }
    }
}

void TMarkEmbedder::Embed(std::uint8_t* plane, std::ptrdiff_t stride, int width, int height,
                          TLumaRange range) {
    if (width < 2 || height < 2)
        return;
    PrepareSize(width, height);
    MeasureTexture(plane, stride, (range.High - range.Low) / 255.0f);
    const int low = range.Low, high = range.High;
    for (int y = 0; y < height; ++y) {
        if (y % BlockSize == 0) {
            const std::int16_t* gains = &FBlockGain[(y / BlockSize) * FBlockColumns];
            for (int x = 0; x < width; ++x)
                FRowGain[x] = gains[x / BlockSize];
        }
        std::uint8_t* line = plane + y * stride;
        const std::int8_t* pattern = &FPattern[static_cast<std::size_t>(y) * width];
        AddPatternRow(line, pattern, &FDither[static_cast<std::size_t>(y % DitherRows) * width],
                      FRowGain.data(), width, low, high);
    }
}
