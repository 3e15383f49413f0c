// Laying a rendered watermark onto a frame: a 24-bit colour bitmap and its grey mask (255 opaque)
// are mixed into the destination with an opacity, optionally through a blend mode and a rotation.
//
// The destination may be 24-bit (editor previews) or 32-bit (player and encoder frames); only its
// B,G,R bytes change. The arithmetic is exact and integer wherever possible so that a frame comes
// out the same on every machine. Safe to call from any thread on bitmaps that thread owns.
#pragma once

#include <array>
#include <cstdint>

#include <QRect>
#include <QSize>

#include "core/FastBmp.h"

// Blend-mode indices as stored in an image layer; any other value behaves as Normal.
enum TBlendMode : int {
    bmNormal = 0,
    bmLinearDodge = 1,
    bmLinearBurn = 2,
    bmMultiply = 3,
    bmScreen = 4,
    bmLighten = 5,
    bmDarken = 6,
    bmExclusion = 7,
    bmDifference = 8,
};

// The names the image editor lists, in index order.
inline constexpr std::array<const char*, 9> BlendModeNames = {
    "Normal",  "Linear Dodge", "Linear Burn", "Multiply",   "Screen",
    "Lighten", "Darken",       "Exclusion",   "Difference",
};

// The shared alpha table: entry [alpha][d + 255] is the low byte of (alpha · d) >> 8 taken as a
// 32-bit logical shift, for alpha 0..255 and d −255..255.
uint8_t AlphaTableEntry(int alpha, int difference);

// Source value s over destination value c with weight alpha (0..255): c + ⌊alpha·(s − c)/256⌋.
// The result always stays within 0..255 (s − c = 255 at alpha 255 gives c + 254).
uint8_t Mix(uint8_t c, uint8_t s, int alpha);

// Opacity lowers the mask rather than scaling it: max(0, mask + opacity − 255).
inline int EffectiveAlpha(int maskValue, int opacity) {
    const int alpha = maskValue + opacity - 255;
    return alpha > 0 ? alpha : 0;
}

// The blended source value s′ for source s over destination d.
uint8_t BlendChannel(int mode, uint8_t s, uint8_t d);

// Each routine returns the rectangle of dst it may have changed (empty when nothing), so a caller
// can tell which pixels the watermark left alone.

// Straight placement of src (with mask, same size) with its top-left at (left, top) of dst,
// clipped on all four sides.
QRect Composite(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int opacity, int top, int left);

// As Composite, through blend mode `mode`. The blended source values are written back into src
// (callers pass a per-draw copy).
QRect CompositeBlend(TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int mode, int opacity, int top,
                     int left);

// As CompositeBlend, but src stays as it is (for sources kept between draws).
QRect CompositeBlendKeepingSource(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int mode,
                                  int opacity, int top, int left);

// Rotated placement by `angle` degrees about the destination point (x, y), with bilinear sampling
// of src and mask. Positions and weights are fixed point: a sampled value may differ by one level
// from the same formula in double precision (never more), which nobody can see. With centred false the
// source's top-left corner sits at (x, y); with centred true the unturned source sits in the middle of the
// destination (callers pass its centre).
QRect CompositeRotated(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, bool centred, double angle,
                       int opacity, int y, int x);

// As CompositeRotated, through blend mode `mode`.
QRect CompositeRotatedBlend(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int mode, bool centred,
                            double angle, int opacity, int y, int x);

// The turned colour and mask as the rotated routines sample them for a destination of `dstSize`,
// over the part of it the placement can reach (top-left at Origin); pixels the source does not
// reach are transparent (mask 0). Laying Colour and Mask with the straight routines at Origin
// changes a destination exactly as the rotated routine with the same arguments would, at any
// opacity and blend mode. The caller owns the result.
struct TTurnedSample {
    QPoint Origin;
    TFastBMP Colour;
    TFastBMP Mask;
};
TTurnedSample SampleTurned(const TFastBMP& src, const TFastBMP& mask, QSize dstSize, bool centred,
                           double angle, int y, int x);
