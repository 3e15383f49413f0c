// The placed mode's text rendered once and laid onto every frame: a sprite holds the glyphs in
// their own opaque colours (premultiplied B,G,R,A) around the anchor's whole pixel, for one
// quarter-pixel phase of the anchor. The shadow (the sprite's coverage moved by the shadow offset)
// and the layer's opacity are applied while laying it, so a text that moves or fades is not
// rendered again; only a new phase, look or text renders, and a changed text repaints only the
// glyphs that changed.
//
// Painting only opaque colours also keeps Qt's raster engine from handing each fill to its thread
// pool (it does so for translucent fills), which on a busy encoder costs more than the fill.
// Owned by one text layer; used by the thread that draws it.
#pragma once

#include <optional>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include "core/FastBmp.h"
#include "layers/TextInk.h"
#include "layers/TextLayerRecord.h"
#include "layers/TextOutline.h"

// Anchor positions are rendered at this many steps per pixel (a quarter pixel: at most an eighth
// of a pixel from the exact place, which nobody sees, and at most 16 renderings of a moving text).
inline constexpr int kSpritePhases = 4;

// Where an anchor lies: its whole pixel and its phase within it (0..kSpritePhases − 1 each way).
struct TAnchorPlace {
    QPoint Whole;
    QPoint Phase;
    QPointF Fraction() const {
        return QPointF(static_cast<double>(Phase.x()) / kSpritePhases,
                       static_cast<double>(Phase.y()) / kSpritePhases);
    }
};
TAnchorPlace PlaceAnchor(double x, double y);

// How a sprite is laid on a frame.
struct TSpriteLook {
    uint8_t Opacity = 255;
    bool Shadow = false;
    int ShadowOffset = 0;
    QRgb ShadowColor = 0;
    uint8_t ShadowOpacity = 0;

    bool operator==(const TSpriteLook&) const = default;
};

struct TTextSprite {
    QPoint Phase;
    std::optional<QPoint> Whole; // set when the sprite was cut to the frame at this anchor
    QRect Area;                  // what Pixels cover, relative to the anchor's whole pixel
    TFastBMP Pixels{0, 0, 4};
    QStringList Lines;                  // the text it shows, fields filled in
    std::vector<TTextOutline> Outlines; // as painted, relative to the anchor's whole pixel

    // The text over its shadow at one look (premultiplied B,G,R,A over LaidArea), made again only
    // when the look changes, and only where glyphs changed (Stale) when they do.
    TFastBMP Laid{0, 0, 4};
    QRect LaidArea;
    std::optional<TSpriteLook> LaidLook;
    QRect Stale; // relative to the anchor's whole pixel
};

// Renders `outlines` into the sprite, its pixels covering `area` (relative to the anchor's whole pixel).
void RenderSprite(TTextSprite& sprite, std::vector<TTextOutline> outlines, QRect area, const TGlyphInk& ink);

// Repaints only `dirty` (relative to the anchor's whole pixel, inside the sprite's area) with
// `outlines`: the pixels come out as a whole rendering of them would give.
void RepaintSprite(TTextSprite& sprite, std::vector<TTextOutline> outlines, QRect dirty,
                   const TGlyphInk& ink);

// The pixels (with `margin` for outlines and anti-aliasing) where the glyphs of `after` differ
// from those of `before`, line by line and glyph by glyph; null when none do.
QRect ChangedGlyphsReach(const std::vector<TTextOutline>& before, const std::vector<TTextOutline>& after,
                         double margin);

// Lays `sprite` with its anchor's whole pixel at `whole` over the frame (B,G,R only; 24 or 32 bits):
// the text over its shadow, each at its opacity. Returns the part of the frame it changed.
QRect LaySprite(TTextSprite& sprite, QPoint whole, const TSpriteLook& look, TFastBMP& frame);

// The sprites of one look (the layer's state without its place and opacity, on one frame size),
// newest last; sprites of any other look are forgotten. Kept within a pixel budget.
class TTextSprites {
public:
    // Forgets every sprite unless the kept ones were made for `look` on `frameSize`.
    void UseLook(const TMyTEXT_LAYER& look, QSize frameSize);
    // The sprite for this phase (and whole pixel, for cut sprites), made the newest; null if none.
    TTextSprite* Find(QPoint phase, const std::optional<QPoint>& whole);
    // A new empty sprite, the newest; older ones are forgotten beyond `budgetPixels`.
    TTextSprite& Add(QPoint phase, const std::optional<QPoint>& whole);
    // Forgets the oldest sprites while they hold more than `budgetPixels` (the newest stays).
    void Trim(int64_t budgetPixels);

private:
    bool valid_ = false;
    TMyTEXT_LAYER look_;
    QSize frameSize_;
    std::vector<TTextSprite> sprites_;
};
