// Laying one row of a drawing, already in a picture's own codes, onto a row of that picture:
// d′ = code + round(keep · d / 255), where `code` is the drawing's value premultiplied by its
// coverage and `keep` (255 − coverage) the share of the picture that still shows. Where keep is
// 255 (nothing drawn) the code is 0 and the picture's byte stays exactly as it was.
#pragma once

#include <cstdint>

// The portable loop; the SSE2 one must give the same bytes.
void LayRowPortable(uint8_t* picture, const uint8_t* code, const uint8_t* keep, int count);
// The fastest loop this build has.
void LayRow(uint8_t* picture, const uint8_t* code, const uint8_t* keep, int count);
