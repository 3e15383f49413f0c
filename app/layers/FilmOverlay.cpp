#include "layers/FilmOverlay.h"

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

} // namespace

void MultiplyFilm(const TFastBMP& film, TFastBMP& frame) {
    if (film.IsEmpty() || frame.IsEmpty()) {
        return;
    }
    // Stretch the film's rows to the frame's width once (few rows), then interpolate between two
    // stretched rows while multiplying each frame row: the same result as a full bilinear resize
    // followed by the multiply, with the expensive part done on the small picture.
    const int bytesPerPixel = frame.BytesPerPixel();
    TFastBMP stretched(frame.Width(), film.Height(), bytesPerPixel);
    ResizeBilinear(film.Converted(bytesPerPixel), stretched);
    const int lastFilmRow = film.Height() - 1;
    const int bytes = frame.Width() * bytesPerPixel;
    // The multiply runs over whole rows; the alpha bytes of 32-bit frames are put back afterwards.
    std::vector<uint8_t> alpha(bytesPerPixel == 4 ? frame.Width() : 0);
    for (int y = 0; y < frame.Height(); ++y) {
        const int position = SourceRowPosition(y, film.Height(), frame.Height());
        const int top = position >> 15;
        const int bottom = top < lastFilmRow ? top + 1 : lastFilmRow;
        uint8_t* row = frame.Row(y);
        for (size_t x = 0; x < alpha.size(); ++x) {
            alpha[x] = row[x * 4 + 3];
        }
        // Between film rows a 7-bit weight is plenty for a texture and keeps the arithmetic in 16 bits.
        const auto weight = static_cast<int16_t>((position & 0x7FFF) >> 8);
        MultiplyRow(row, stretched.Row(top), stretched.Row(bottom), weight, bytes);
        for (size_t x = 0; x < alpha.size(); ++x) {
            row[x * 4 + 3] = alpha[x];
        }
    }
}
