#include "layers/FilmOverlay.h"

#include <cstdint>

namespace {

// One frame row under the film row interpolated between `filmTop` and `filmBottom` with the
// 15-bit weight `weight`. Byte loop without branches so the compiler vectorises it.
template <int BytesPerPixel>
void MultiplyRow(uint8_t* __restrict out, const uint8_t* __restrict filmTop,
                 const uint8_t* __restrict filmBottom, int weight, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        const int film = filmTop[i] + (((filmBottom[i] - filmTop[i]) * weight) >> 15);
        const int product = film * out[i];
        const int multiplied = (product + 1 + (product >> 8)) >> 8; // product div 255
        // mix(film, multiplied, 255); multiplied never exceeds film, so this is the downward mix.
        const int mixed = film - ((255 * (film - multiplied) + 255) >> 8);
        out[i] = (BytesPerPixel == 4 && (i & 3) == 3) ? out[i] : static_cast<uint8_t>(mixed);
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
    for (int y = 0; y < frame.Height(); ++y) {
        const int position = SourceRowPosition(y, film.Height(), frame.Height());
        const int top = position >> 15;
        const int bottom = top < lastFilmRow ? top + 1 : lastFilmRow;
        const int weight = position & 0x7FFF;
        if (bytesPerPixel == 3) {
            MultiplyRow<3>(frame.Row(y), stretched.Row(top), stretched.Row(bottom), weight, bytes);
        } else {
            MultiplyRow<4>(frame.Row(y), stretched.Row(top), stretched.Row(bottom), weight, bytes);
        }
    }
}
