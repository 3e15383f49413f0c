/*
 * Keeps a text layer's rendered glyphs as premultiplied B,G,R,A sprites, one for each sub-pixel
 * phase of the anchor, so moving text is not repainted each frame. PlaceAnchor splits an anchor
 * into a whole pixel and a phase. TTextSprites::UseLook discards every sprite when the look or the
 * frame size changes, and Find or Add then give the sprite for a phase. RenderSprite paints all
 * outlines into Pixels. RepaintSprite repaints only a dirty rectangle, usually from
 * ChangedGlyphsReach, and records it in Stale. LaySprite composes text over shadow into Laid,
 * wholly when the look changes or else only the Stale part, and blends Laid onto the frame.
 */
#include "layers/TextLayerSprite.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "layers/Rounding.h"

namespace {

// x·a/255 rounded.
inline int ByteMul(int x, int a) {
    // For non-negative inputs; for example, 200·128 gives (25600 + 127) / 255 = 100.
    return (x * a + 127) / 255;
}

// C++ division truncates toward zero, so a negative value needs a step down. For example, −5 / 4
// gives −1, and −1·4 = −4 > −5, so the result is −2. Assumes `by` is positive.
int64_t FloorDiv(int64_t value, int64_t by) {
    const int64_t quotient = value / by;
    return quotient * by > value ? quotient - 1 : quotient;
}

QPainter& BeginPainting(QPainter& painter, const TTextSprite& sprite) {
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the top-left of the sprite's Area to pixel (0, 0) of the image.
    painter.translate(-sprite.Area.left(), -sprite.Area.top());
    return painter;
}

// The image shares the sprite's pixel buffer, so painting writes straight into Pixels. It must not
// be used after Pixels is resized.
QImage SpriteImage(TTextSprite& sprite) {
    return QImage(sprite.Pixels.Row(0), sprite.Pixels.Width(), sprite.Pixels.Height(), sprite.Pixels.Stride(),
                  QImage::Format_ARGB32_Premultiplied);
}

// The glyphs of `outline` that reach into `within` (in the same order, so painting them gives the
// same pixels there as painting all of them).
TTextOutline GlyphsReaching(const TTextOutline& outline, const QRectF& within) {
    TTextOutline near;
    for (const QPainterPath& glyph : outline.Glyphs) {
        // The control-point rectangle always contains the path and is cheaper to compute than its
        // exact bounds.
        if (glyph.controlPointRect().intersects(within)) {
            near.Glyphs.push_back(glyph);
        }
    }
    for (const TPictureGlyph& picture : outline.Pictures) {
        if (picture.PlacedBox().intersects(within)) {
            near.Pictures.push_back(picture);
        }
    }
    return near;
}

// Whether two colour glyphs are drawn alike: the same glyphs of the same font at the same place.
bool SamePicture(const TPictureGlyph& a, const TPictureGlyph& b) {
    return a.Placement == b.Placement && a.Box == b.Box && a.Glyph.glyphIndexes() == b.Glyph.glyphIndexes() &&
           a.Glyph.positions() == b.Glyph.positions() && a.Glyph.rawFont() == b.Glyph.rawFont();
}

// Items are paired by index. Where a pair differs, or only one side has an item, the boxes of both
// are added. For example, with three equal glyphs followed by one new one, only the fourth glyph's
// box is added; a glyph inserted at the front marks every glyph after it as changed.
template <typename Item, typename Same, typename Box>
void AddChanged(const std::vector<Item>& before, const std::vector<Item>& after, Same same, Box box,
                QRectF& changed) {
    const size_t common = std::min(before.size(), after.size());
    for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        if (i < common && same(before[i], after[i])) {
            continue;
        }
        if (i < before.size()) {
            changed |= box(before[i]);
        }
        if (i < after.size()) {
            changed |= box(after[i]);
        }
    }
}

} // namespace

TAnchorPlace PlaceAnchor(double x, double y) {
    // Far beyond any frame the text shows nowhere; the bound keeps the pixel numbers in range.
    static constexpr double kFar = 1e8;
    const auto split = [](double value, int& whole, int& phase) {
        // The phase always lies in 0..kSpritePhases−1. With four phases, 10.3 becomes 41 steps,
        // which is pixel 10, phase 1. −0.3 becomes −1 step, which is pixel −1, phase 3.
        const int64_t steps = RoundHalfEven(std::clamp(value, -kFar, kFar) * kSpritePhases);
        const int64_t pixel = FloorDiv(steps, kSpritePhases);
        whole = static_cast<int>(pixel);
        phase = static_cast<int>(steps - pixel * kSpritePhases);
    };
    TAnchorPlace place;
    split(x, place.Whole.rx(), place.Phase.rx());
    split(y, place.Whole.ry(), place.Phase.ry());
    return place;
}

void RenderSprite(TTextSprite& sprite, std::vector<TTextOutline> outlines, QRect area, const TGlyphInk& ink) {
    sprite.Area = area;
    // Clearing LaidLook forces the next LaySprite to recompose fully, which makes Stale
    // unnecessary.
    sprite.LaidLook.reset();
    sprite.Stale = QRect();
    sprite.Outlines = std::move(outlines);
    sprite.Pixels.SetSize(std::max(0, area.width()), std::max(0, area.height()), 4); // transparent
    if (area.isEmpty()) {
        return;
    }
    QImage image = SpriteImage(sprite);
    QPainter painter(&image);
    BeginPainting(painter, sprite);
    for (const TTextOutline& outline : sprite.Outlines) {
        PaintGlyphs(painter, outline, ink);
    }
}

// Area and size stay as they are, so the new glyphs must fit inside Area. Outlines is replaced
// even when nothing is dirty.
void RepaintSprite(TTextSprite& sprite, std::vector<TTextOutline> outlines, QRect dirty,
                   const TGlyphInk& ink) {
    sprite.Outlines = std::move(outlines);
    dirty &= sprite.Area;
    if (dirty.isEmpty()) {
        return;
    }
    sprite.Stale |= dirty;
    // The dirty pixels are cleared first, because anti-aliased edges painted over their old pixels
    // would build up.
    for (int y = dirty.top(); y <= dirty.bottom(); ++y) {
        uint8_t* row = sprite.Pixels.Pixel(dirty.left() - sprite.Area.left(), y - sprite.Area.top());
        std::fill(row, row + 4 * dirty.width(), uint8_t{0});
    }
    QImage image = SpriteImage(sprite);
    QPainter painter(&image);
    BeginPainting(painter, sprite);
    // The clip keeps every pixel outside `dirty` as it was, and the glyphs are painted in their
    // usual order.
    painter.setClipRect(dirty);
    // A glyph's anti-aliased edge reaches a pixel beyond its control points.
    const QRectF reach = QRectF(dirty).adjusted(-1, -1, 1, 1);
    for (const TTextOutline& outline : sprite.Outlines) {
        PaintGlyphs(painter, GlyphsReaching(outline, reach), ink);
    }
}

QRect ChangedGlyphsReach(const std::vector<TTextOutline>& before, const std::vector<TTextOutline>& after,
                         double margin) {
    QRectF changed;
    const TTextOutline none;
    // A line present on only one side is compared with an empty outline, so all its glyphs count
    // as changed.
    for (size_t line = 0; line < std::max(before.size(), after.size()); ++line) {
        const TTextOutline& old = line < before.size() ? before[line] : none;
        const TTextOutline& now = line < after.size() ? after[line] : none;
        AddChanged(
            old.Glyphs, now.Glyphs, [](const QPainterPath& a, const QPainterPath& b) { return a == b; },
            [](const QPainterPath& glyph) { return glyph.controlPointRect(); }, changed);
        AddChanged(
            old.Pictures, now.Pictures, SamePicture,
            [](const TPictureGlyph& picture) { return picture.PlacedBox(); }, changed);
    }
    // A null result means nothing changed. The margin covers the stroke and edges beyond the
    // control points.
    if (changed.isNull()) {
        return QRect();
    }
    return changed.adjusted(-margin, -margin, margin, margin).toAlignedRect();
}

namespace {

// The text over its shadow at `look`, premultiplied, into the sprite's laid pixels within
// `region` (relative to the anchor's whole pixel; all of them when it is null).
void ComposeLaid(TTextSprite& sprite, const TSpriteLook& look, QRect region) {
    const int shift = look.Shadow ? look.ShadowOffset : 0;
    const QRect text = sprite.Area;
    const QRect shadow = look.Shadow ? text.translated(shift, shift) : QRect();
    if (region.isNull()) {
        // The laid area is the text's box united with its shadow-shifted copy, and a full
        // composition resizes Laid to it.
        sprite.LaidArea = text | shadow;
        sprite.Laid.SetSize(sprite.LaidArea.width(), sprite.LaidArea.height(), 4);
        region = sprite.LaidArea;
    } else {
        // A changed text pixel also moves the shadow pixel one offset away, so the region takes in
        // its shifted copy.
        region = (region | region.translated(shift, shift)) & sprite.LaidArea;
    }
    const int shadowColour[3] = {qBlue(look.ShadowColor), qGreen(look.ShadowColor), qRed(look.ShadowColor)};
    const int opacity = look.Opacity;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const bool textRow = y >= text.top() && y <= text.bottom();
        const bool shadowRow = look.Shadow && y >= shadow.top() && y <= shadow.bottom();
        const uint8_t* textPixels = textRow ? sprite.Pixels.Row(y - text.top()) : nullptr;
        const uint8_t* shadowPixels = shadowRow ? sprite.Pixels.Row(y - shadow.top()) : nullptr;
        uint8_t* to = sprite.Laid.Pixel(region.left() - sprite.LaidArea.left(), y - sprite.LaidArea.top());
        for (int x = region.left(); x <= region.right(); ++x, to += 4) {
            const bool inShadow = shadowPixels && x >= shadow.left() && x <= shadow.right();
            const bool inText = textPixels && x >= text.left() && x <= text.right();
            // The shadow uses only the text sprite's alpha, so it is one colour whatever the glyph
            // colours are.
            const int shadowCover =
                inShadow ? ByteMul(shadowPixels[4 * (x - shadow.left()) + 3], look.ShadowOpacity) : 0;
            const uint8_t* from = inText ? textPixels + 4 * (x - text.left()) : nullptr;
            if (shadowCover == 0 && (!from || from[3] == 0)) {
                // Laid may hold pixels from an earlier composition, so bare pixels are zeroed
                // explicitly.
                to[0] = to[1] = to[2] = to[3] = 0; // most of a text's box is bare
                continue;
            }
            int laid[4] = {ByteMul(shadowColour[0], shadowCover), ByteMul(shadowColour[1], shadowCover),
                           ByteMul(shadowColour[2], shadowCover), shadowCover};
            if (from) {
                // Text is laid over the shadow, with its alpha scaled by the layer opacity. At
                // opacity 128, an opaque text pixel gives keep = 255 − 128 = 127.
                const int keep = 255 - ByteMul(from[3], opacity);
                for (int c = 0; c < 4; ++c) {
                    laid[c] = std::min(255, (from[c] * opacity + laid[c] * keep + 127) / 255);
                }
            }
            for (int c = 0; c < 4; ++c) {
                to[c] = static_cast<uint8_t>(laid[c]);
            }
        }
    }
}

// Lays premultiplied B,G,R,A pixels covering `area` of the frame over it (only B,G,R change).
QRect BlendOver(const TFastBMP& laid, const QRect& area, TFastBMP& frame) {
    // This is premultiplied "over": each channel becomes the laid value plus the frame value times
    // (255 − cover)/255. Any fourth frame byte is untouched. The returned area is only the part on
    // the frame.
    const QRect shown = area & QRect(0, 0, frame.Width(), frame.Height());
    const int frameBpp = frame.BytesPerPixel();
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        const uint8_t* from = laid.Pixel(shown.left() - area.left(), y - area.top());
        uint8_t* to = frame.Pixel(shown.left(), y);
        for (int x = shown.left(); x <= shown.right(); ++x, from += 4, to += frameBpp) {
            const int cover = from[3];
            if (cover == 0) {
                continue;
            }
            const int keep = 255 - cover;
            for (int c = 0; c < 3; ++c) {
                to[c] = static_cast<uint8_t>(std::min(255, from[c] + (to[c] * keep + 127) / 255));
            }
        }
    }
    return shown;
}

} // namespace

QRect LaySprite(TTextSprite& sprite, QPoint whole, const TSpriteLook& look, TFastBMP& frame) {
    if (sprite.Pixels.IsEmpty() || look.Opacity == 0) {
        return QRect();
    }
    // A new or changed look recomposes the whole sprite. Otherwise only the region repainted since
    // the last lay is recomposed.
    if (!sprite.LaidLook || !(*sprite.LaidLook == look)) {
        ComposeLaid(sprite, look, QRect());
        sprite.LaidLook = look;
    } else if (!sprite.Stale.isNull()) {
        ComposeLaid(sprite, look, sprite.Stale);
    }
    sprite.Stale = QRect();
    // LaidArea is relative to the anchor's whole pixel, so it is moved to that pixel on the frame.
    return BlendOver(sprite.Laid, sprite.LaidArea.translated(whole), frame);
}

void TTextSprites::UseLook(const TMyTEXT_LAYER& look, QSize frameSize) {
    // Any change in the sprite inputs or the frame size discards every sprite.
    if (valid_ && frameSize_ == frameSize && look_ == look) {
        return;
    }
    sprites_.clear();
    valid_ = true;
    look_ = look;
    frameSize_ = frameSize;
}

TTextSprite* TTextSprites::Find(QPoint phase, const std::optional<QPoint>& whole) {
    const auto found = std::find_if(sprites_.begin(), sprites_.end(), [&](const TTextSprite& sprite) {
        return sprite.Phase == phase && sprite.Whole == whole;
    });
    if (found == sprites_.end()) {
        return nullptr;
    }
    // The container stays in least-recently-used-first order, so the hit moves to the back.
    std::rotate(found, found + 1, sprites_.end());
    return &sprites_.back();
}

TTextSprite& TTextSprites::Add(QPoint phase, const std::optional<QPoint>& whole) {
    // Callers use Find first; Add itself appends without checking for a duplicate.
    TTextSprite& sprite = sprites_.emplace_back();
    sprite.Phase = phase;
    sprite.Whole = whole;
    return sprite;
}

void TTextSprites::Trim(int64_t budgetPixels) {
    int64_t held = 0;
    for (const TTextSprite& sprite : sprites_) {
        held += int64_t{sprite.Pixels.Width()} * sprite.Pixels.Height();
    }
    size_t dropped = 0;
    // Sprites are dropped from the least recently used end, and the last one is always kept even
    // if it alone exceeds the budget. For example, with a budget of 2M pixels and sprites of 1.5M,
    // 1M and 0.8M, only the first is dropped, leaving 1.8M.
    while (held > budgetPixels && dropped + 1 < sprites_.size()) {
        held -= int64_t{sprites_[dropped].Pixels.Width()} * sprites_[dropped].Pixels.Height();
        ++dropped;
    }
    sprites_.erase(sprites_.begin(), sprites_.begin() + static_cast<std::ptrdiff_t>(dropped));
}
