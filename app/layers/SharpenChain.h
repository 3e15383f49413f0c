// The row loops of the sharpen away from the picture's edges, in two forms that give the same
// bytes: portable loops, and where the build uses SSE2 sixteen (or eight) bytes per step. Safe on
// any thread for buffers that thread owns.
#pragma once

#include <cstdint>

// For i in [first, last): partial[i] = 16·row[i] − (up[i − step] + up[i] + up[i + step] +
// down[i − step] + down[i] + down[i + step] + row[i + step]): everything of (16c − s) but the
// neighbour `step` bytes to the left, which changes while the row is sharpened.
void SharpenPartial(const uint8_t* up, const uint8_t* row, const uint8_t* down, int16_t* partial, int first,
                    int last, int step);

// For i in [first, last): result[i] = clamp(trunc((partial[i] − result[i − step]) / 8), 0, 255).
// result[first − step .. first) must hold the bytes before the span. Both buffers need 16 elements
// of room past `last`, which the fast form may overwrite. step ≥ 1.
void SharpenChain(const int16_t* partial, uint8_t* result, int first, int last, int step);

// The chains of two rows that do not depend on each other, each as SharpenChain gives it. Side by
// side, one chain's step runs while the other's waits for its previous result.
void SharpenChainPair(const int16_t* partialA, uint8_t* resultA, const int16_t* partialB, uint8_t* resultB,
                      int first, int last, int step);

// Copies bytes [first, last) of `from` into `row` except every fourth byte (alpha), which stays.
void CopyColourBytes(const uint8_t* from, uint8_t* row, int first, int last);
