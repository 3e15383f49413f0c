#include "layers/FilmOverlay.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// One frame row (`bytes` long, every byte multiplied, alpha included) under the film row
// interpolated between `filmTop` and `filmBottom` with the 7-bit weight `weight` (0..127).
// Everything fits in 16 bits, so the compiler handles eight bytes per step.
void MultiplyRow(uint8_t* __restrict out, const uint8_t* __restrict filmTop,
                 const uint8_t* __restrict filmBottom, int16_t weight, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        const auto difference = static_cast<int16_t>(filmBottom[i] - filmTop[i]);
        const auto film =
            static_cast<uint16_t>(filmTop[i] + static_cast<int16_t>((difference * weight) >> 7));
        const auto product = static_cast<uint16_t>(film * out[i]);
        const auto multiplied = static_cast<uint16_t>((product + 1 + (product >> 8)) >> 8); // product div 255
        // mix(film, multiplied, 255); multiplied never exceeds film, so this is the downward mix.
        const auto lowered = static_cast<uint16_t>((255 * (film - multiplied) + 255) >> 8);
        out[i] = static_cast<uint8_t>(film - lowered);
    }
}

// 17.15 fixed-point source row of each frame row, the same mapping ResizeBilinear uses: the first
// and last rows of both meet.
int SourceRowPosition(int frameRow, int filmHeight, int frameHeight) {
    if (filmHeight <= 1 || frameHeight <= 1) {
        return 0;
    }
    const int64_t step = (static_cast<int64_t>(filmHeight - 1) << 15) / (frameHeight - 1);
    return static_cast<int>(step * frameRow);
}

// The film's rows stretched to `width` pixels of `bytesPerPixel` bytes, as ResizeBilinear does to
// a picture of the film's height: 15-bit weights between the two nearest film columns, the first
// and last columns of both meeting (between rows it would only copy, the heights being equal).
// A fourth byte is 255, which the multiply keeps as it is: frame alpha comes out unchanged.
void StretchRows(const TFastBMP& film, int width, int bytesPerPixel, TFastBMP& stretched) {
    stretched.SetSize(width, film.Height(), bytesPerPixel);
    const int lastColumn = film.Width() - 1;
    const int64_t step =
        film.Width() <= 1 || width <= 1 ? 0 : (static_cast<int64_t>(lastColumn) << 15) / (width - 1);
    struct TColumn {
        int left, right, weight; // byte offsets in a film row, 15-bit weight of the right one
    };
    std::vector<TColumn> columns(width);
    for (int x = 0; x < width; ++x) {
        const auto position = static_cast<int>(step * x);
        const int sx = position >> 15;
        columns[x] = {sx * 3, std::min(sx + 1, lastColumn) * 3, position & 0x7FFF};
    }
    for (int y = 0; y < film.Height(); ++y) {
        const uint8_t* from = film.Row(y);
        uint8_t* out = stretched.Row(y);
        for (const TColumn& column : columns) {
            for (int c = 0; c < 3; ++c) {
                const int a = from[column.left + c];
                const int b = from[column.right + c];
                out[c] = static_cast<uint8_t>(a + (((b - a) * column.weight) >> 15));
            }
            if (bytesPerPixel == 4) {
                out[3] = 255;
            }
            out += bytesPerPixel;
        }
    }
}

} // namespace

void MultiplyFilm(const TFastBMP& film, TFastBMP& frame) {
    if (film.IsEmpty() || frame.IsEmpty()) {
        return;
    }
    // Stretch the film's rows to the frame's width once (few rows), then interpolate between two
    // stretched rows while multiplying each frame row: the same result as a full bilinear resize
    // followed by the multiply, with the expensive part done on the small picture.
    const int bytesPerPixel = frame.BytesPerPixel();
    TFastBMP stretched;
    StretchRows(film.BytesPerPixel() == 3 ? film : film.Converted(3), frame.Width(), bytesPerPixel,
                stretched);
    const int lastFilmRow = film.Height() - 1;
    const int bytes = frame.Width() * bytesPerPixel;
    // The multiply runs over whole rows, alpha bytes included: under the film's 255 they keep their value.
    for (int y = 0; y < frame.Height(); ++y) {
        const int position = SourceRowPosition(y, film.Height(), frame.Height());
        const int top = position >> 15;
        const int bottom = top < lastFilmRow ? top + 1 : lastFilmRow;
        // Between film rows a 7-bit weight is plenty for a texture and keeps the arithmetic in 16 bits.
        const auto weight = static_cast<int16_t>((position & 0x7FFF) >> 8);
        MultiplyRow(frame.Row(y), stretched.Row(top), stretched.Row(bottom), weight, bytes);
    }
}
