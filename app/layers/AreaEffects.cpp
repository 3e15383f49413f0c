#include "layers/AreaEffects.h"
#include "layers/SharpenChain.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

inline int ClampByte(int value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// The mean of the four diagonal neighbours at radius r, for pixels [first, last) of a row whose
// neighbours need no clamping. `top` and `bottom` are other rows than `out`, so the bytes can be
// computed in any order; alpha bytes of 32-bit rows keep their value.
template <int BytesPerPixel>
void BlurSpan(uint8_t* __restrict out, const uint8_t* __restrict top, const uint8_t* __restrict bottom,
              int first, int last, int r) {
    const int shift = r * BytesPerPixel;
    for (int i = first * BytesPerPixel; i < last * BytesPerPixel; ++i) {
        const int mean = (top[i - shift] + top[i + shift] + bottom[i - shift] + bottom[i + shift]) >> 2;
        out[i] = (BytesPerPixel == 4 && (i & 3) == 3) ? out[i] : static_cast<uint8_t>(mean);
    }
}

// One pixel of the blur with every coordinate clamped; reads the bitmap as it is at that moment.
void BlurPixel(TFastBMP& frame, int x, int y, int r) {
    const int left = std::max(x - r, 0);
    const int right = std::min(x + r, frame.Width() - 1);
    const uint8_t* topLeft = frame.Pixel(left, std::max(y - r, 0));
    const uint8_t* topRight = frame.Pixel(right, std::max(y - r, 0));
    const uint8_t* bottomLeft = frame.Pixel(left, std::min(y + r, frame.Height() - 1));
    const uint8_t* bottomRight = frame.Pixel(right, std::min(y + r, frame.Height() - 1));
    uint8_t* out = frame.Pixel(x, y);
    for (int c = 0; c < 3; ++c) {
        out[c] = static_cast<uint8_t>((topLeft[c] + topRight[c] + bottomLeft[c] + bottomRight[c]) >> 2);
    }
}

void BlurPass(TFastBMP& frame, int r) {
    const int width = frame.Width();
    const int height = frame.Height();
    // Columns whose neighbours at ±r are inside the row.
    const int firstFree = std::min(r, width);
    const int lastFree = std::max(width - r, firstFree);
    for (int y = 0; y < height; ++y) {
        const int topY = std::max(y - r, 0);
        const int bottomY = std::min(y + r, height - 1);
        if (topY == y || bottomY == y) {
            // The first and last rows read themselves, so the order inside the row matters.
            for (int x = 0; x < width; ++x) {
                BlurPixel(frame, x, y, r);
            }
            continue;
        }
        for (int x = 0; x < firstFree; ++x) {
            BlurPixel(frame, x, y, r);
        }
        if (frame.BytesPerPixel() == 3) {
            BlurSpan<3>(frame.Row(y), frame.Row(topY), frame.Row(bottomY), firstFree, lastFree, r);
        } else {
            BlurSpan<4>(frame.Row(y), frame.Row(topY), frame.Row(bottomY), firstFree, lastFree, r);
        }
        for (int x = lastFree; x < width; ++x) {
            BlurPixel(frame, x, y, r);
        }
    }
}

// One emboss row: `next` is the row below as it was before the pass (or, for the last row, a copy
// of that row itself).
template <int BytesPerPixel>
void EmbossRow(uint8_t* __restrict row, const uint8_t* __restrict next, int width) {
    for (int x = 0; x < width; ++x) {
        const uint8_t* n = next + std::min(x + 1, width - 1) * BytesPerPixel;
        uint8_t* p = row + x * BytesPerPixel;
        for (int c = 0; c < 3; ++c) {
            p[c] = static_cast<uint8_t>(((255 - n[c]) + p[c]) >> 1);
        }
    }
}

// One pixel of the sharpen with every coordinate clamped; reads the bitmap as it is at that moment.
void SharpenPixel(TFastBMP& frame, int x, int y, int distance) {
    const int rows[3] = {std::max(y - distance, 0), y, std::min(y + distance, frame.Height() - 1)};
    const int columns[3] = {std::max(x - distance, 0), x, std::min(x + distance, frame.Width() - 1)};
    int sums[3] = {0, 0, 0};
    for (int row : rows) {
        for (int column : columns) {
            const uint8_t* n = frame.Pixel(column, row);
            for (int c = 0; c < 3; ++c) {
                sums[c] += n[c];
            }
        }
    }
    // The loops above added the pixel itself once; take it out again.
    uint8_t* p = frame.Pixel(x, y);
    for (int c = 0; c < 3; ++c) {
        const int neighbours = sums[c] - p[c];
        p[c] = static_cast<uint8_t>(ClampByte((256 * p[c] - 16 * neighbours) / 128));
    }
}

// The sharpen of one row at a time, in place in reading order. Away from the top and bottom rows
// and the first and last `distance` columns no coordinate is clamped: the rows above are final,
// the rows below and the pixels to the right still hold their values from before the pass, and
// only the pixel `distance` to the left has just changed. Everything but that one dependency is
// gathered for the whole row first, as (256c − 16s) div 128 = (16c − s) div 8 per byte; the chain
// along the row is then short (SharpenChain).
//
// With a distance of two or more, a row reads neither the row above nor the one below it: two rows
// in a row are sharpened together, their chains side by side (SharpenChainPair).
class TSharpenRows {
public:
    TSharpenRows(TFastBMP& frame, int distance)
        : frame_(frame), distance_(distance), bytesPerPixel_(frame.BytesPerPixel()),
          step_(distance * frame.BytesPerPixel()) {
        const size_t rowBytes = static_cast<size_t>(frame.Width()) * bytesPerPixel_;
        for (TRowBuffers& buffers : buffers_) {
            buffers.partial.resize(rowBytes + kChainSlack);
            buffers.result.resize(rowBytes + kChainSlack);
        }
    }

    // Sharpens row y, or rows y and y + 1 where that gives the same bytes; returns how many.
    int Sharpen(int y) {
        const int width = frame_.Width();
        if (y == 0 || y == frame_.Height() - 1 || width <= 2 * distance_) {
            for (int x = 0; x < width; ++x) {
                SharpenPixel(frame_, x, y, distance_);
            }
            return 1;
        }
        const int rows = distance_ >= 2 && y + 1 < frame_.Height() - 1 ? 2 : 1;
        for (int row = y; row < y + rows; ++row) {
            for (int x = 0; x < distance_; ++x) {
                SharpenPixel(frame_, x, row, distance_);
            }
        }
        SharpenMiddle(y, rows);
        for (int row = y; row < y + rows; ++row) {
            for (int x = width - distance_; x < width; ++x) {
                SharpenPixel(frame_, x, row, distance_);
            }
        }
        return rows;
    }

private:
    static constexpr int kChainSlack = 16;

    struct TRowBuffers {
        std::vector<int16_t> partial;
        std::vector<uint8_t> result;
    };

    void SharpenMiddle(int y, int rows) {
        const int first = step_;
        const int last = (frame_.Width() - distance_) * bytesPerPixel_; // one past
        for (int i = 0; i < rows; ++i) {
            uint8_t* row = frame_.Row(y + i);
            const uint8_t* up = frame_.Row(std::max(y + i - distance_, 0));
            const uint8_t* down = frame_.Row(std::min(y + i + distance_, frame_.Height() - 1));
            SharpenPartial(up, row, down, buffers_[i].partial.data(), first, last, step_);
            // The left columns are done already; the chain reads them as its first neighbours.
            std::memcpy(buffers_[i].result.data(), row, static_cast<size_t>(first));
        }
        if (rows == 2) {
            SharpenChainPair(buffers_[0].partial.data(), buffers_[0].result.data(),
                             buffers_[1].partial.data(), buffers_[1].result.data(), first, last, step_);
        } else {
            SharpenChain(buffers_[0].partial.data(), buffers_[0].result.data(), first, last, step_);
        }
        for (int i = 0; i < rows; ++i) {
            uint8_t* row = frame_.Row(y + i);
            if (bytesPerPixel_ == 4) {
                CopyColourBytes(buffers_[i].result.data(), row, first, last);
            } else {
                std::memcpy(row + first, buffers_[i].result.data() + first,
                            static_cast<size_t>(last - first));
            }
        }
    }

    TFastBMP& frame_;
    int distance_;
    int bytesPerPixel_;
    int step_; // bytes between a pixel and its neighbour `distance` to the left
    TRowBuffers buffers_[2];
};

} // namespace

void ApplyMosaic(TFastBMP& frame, int size) {
    if (size <= 0) {
        return;
    }
    const int offset = size / 2 + size % 2;
    const int bytesPerPixel = frame.BytesPerPixel();
    for (int top = 0; top < frame.Height(); top += size) {
        const int bottom = std::min(top + size, frame.Height());
        const int sampleY = std::min(top + offset, frame.Height() - 1);
        for (int left = 0; left < frame.Width(); left += size) {
            const int right = std::min(left + size, frame.Width());
            // The sample lies in this block or in one not yet filled, so it still has its own colour.
            uint8_t colour[3];
            std::memcpy(colour, frame.Pixel(std::min(left + offset, frame.Width() - 1), sampleY), 3);
            for (int y = top; y < bottom; ++y) {
                uint8_t* p = frame.Pixel(left, y);
                for (int x = left; x < right; ++x, p += bytesPerPixel) {
                    std::memcpy(p, colour, 3);
                }
            }
        }
    }
}

void ApplyBlur(TFastBMP& frame, int passes) {
    for (int r = passes; r >= 1; --r) {
        BlurPass(frame, r);
    }
}

void ApplySharpen(TFastBMP& frame, int distance) {
    if (distance <= 0) {
        return;
    }
    TSharpenRows rows(frame, distance);
    for (int y = 0; y < frame.Height();) {
        y += rows.Sharpen(y);
    }
}

void ApplyEmboss(TFastBMP& frame) {
    const int width = frame.Width();
    const int height = frame.Height();
    if (width <= 0 || height <= 0) {
        return;
    }
    const size_t rowBytes = static_cast<size_t>(width) * frame.BytesPerPixel();
    std::vector<uint8_t> lastRow(frame.Row(height - 1), frame.Row(height - 1) + rowBytes);
    for (int y = 0; y < height; ++y) {
        const uint8_t* next = y + 1 < height ? frame.Row(y + 1) : lastRow.data();
        if (frame.BytesPerPixel() == 3) {
            EmbossRow<3>(frame.Row(y), next, width);
        } else {
            EmbossRow<4>(frame.Row(y), next, width);
        }
    }
}
