#include "forensic/MarkEmbedder.h"

#include "forensic/MarkLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int BlockSize = 16;
// Mean absolute step between neighbours at which a block counts as busy.
constexpr float BusyActivity = 7.0f;

// Where pixel `index` of `size` falls on a grid of `cells` chips, as the lower chip and the weight
// of the next one; chip centres sit at (chip + 0.5) / cells of the frame.
void ChipPosition(int index, int size, int cells, int& lower, float& weight) {
    const float position = (index + 0.5f) * cells / size - 0.5f;
    const float clamped = std::clamp(position, 0.0f, static_cast<float>(cells - 1));
    lower = std::min(static_cast<int>(clamped), cells - 2);
    weight = clamped - lower;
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
    const float scale = 64.0f / static_cast<float>(std::sqrt(energy / smooth.size()) + 1e-9);
    FPattern.resize(smooth.size());
    FDither.resize(smooth.size());
    std::uint32_t state = 0x9e3779b9u;
    for (std::size_t i = 0; i < smooth.size(); ++i) {
        FPattern[i] = static_cast<std::int16_t>(std::lround(smooth[i] * scale));
        state = state * 1664525u + 1013904223u;
        FDither[i] = static_cast<std::uint16_t>(state >> 20);
    }
    FBlockColumns = (width + BlockSize - 1) / BlockSize;
    FBlockRows = (height + BlockSize - 1) / BlockSize;
    FBlockGain.assign(static_cast<std::size_t>(FBlockColumns) * FBlockRows, 0);
    FRowGain.assign(width, 0);
}

void TMarkEmbedder::MeasureTexture(const std::uint8_t* plane, std::ptrdiff_t stride, float rangeScale) {
    const float flat = FlatStrength * rangeScale * 64.0f;
    const float busy = BusyStrength * rangeScale * 64.0f;
    for (int by = 0; by < FBlockRows; ++by) {
        const int y0 = by * BlockSize;
        const int y1 = std::min(y0 + BlockSize, FHeight - 1);
        std::vector<int> sums(FBlockColumns, 0), counts(FBlockColumns, 0);
        // Every other row is enough to tell flat from busy.
        for (int y = y0; y < y1; y += 2) {
            const std::uint8_t* line = plane + y * stride;
            const std::uint8_t* next = line + stride;
            for (int x = 0; x + 1 < FWidth; ++x) {
                const int step = std::abs(line[x + 1] - line[x]) + std::abs(next[x] - line[x]);
                sums[x / BlockSize] += step;
                counts[x / BlockSize] += 2;
            }
        }
        for (int bx = 0; bx < FBlockColumns; ++bx) {
            const float activity = counts[bx] ? static_cast<float>(sums[bx]) / counts[bx] : 0.0f;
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
        const std::int16_t* pattern = &FPattern[static_cast<std::size_t>(y) * width];
        const std::uint16_t* dither = &FDither[static_cast<std::size_t>(y) * width];
        const std::int16_t* gain = FRowGain.data();
        // Pattern (RMS 64) times gain (strength * 64) is in 1/4096ths of a code value.
        for (int x = 0; x < width; ++x) {
            // Values already outside the range (super-black, say) are not pulled into it.
            const int value = line[x];
            const int delta = (pattern[x] * gain[x] + dither[x]) >> 12;
            line[x] = static_cast<std::uint8_t>(
                std::max(std::min(value + delta, std::max(high, value)), std::min(low, value)));
        }
    }
}
