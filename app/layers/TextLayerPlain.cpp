// The placed mode of a text layer: each line at its anchor (or on its arc), shadow first. The
// lines are rendered into a sprite once per look and quarter-pixel phase of the anchor, and the
// sprite is laid onto every frame wherever the key frames place it (TextLayerSprite.h).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "layers/PointRotation.h"
#include "layers/Rounding.h"
#include "layers/TextInk.h"
#include "layers/TextLayer.h"

namespace {

int32_t Rounded(double value) {
    return static_cast<int32_t>(RoundHalfEven(value));
}

// The state with what does not change the sprite (its place, its opacity, the editors'
// bookkeeping and the metrics each draw writes) left out, so that equal values mean equal sprites.
TMyTEXT_LAYER SpriteInputs(TMyTEXT_LAYER state) {
    state.X = state.Y = 0;
    state.Opacity = 0;
    state.DrawnRect = {};
    state.BlockWidth = state.BlockHeight = state.LineHeight = 0;
    state.KeyTime = 0;
    state.SelectedKey = 0;
    state.RotationAngle = 0;
    return state;
}

} // namespace

std::vector<TTextOutline> TTextLayer::PlacedOutlines(TTextEngine& engine, const TTextBlock& block,
                                                     const QStringList& lines, QPointF anchor,
                                                     const QRect& clip) {
    const double x0 = anchor.x();
    const double y0 = anchor.y();
    const int pitch = block.Pitch();
    std::vector<TTextOutline> outlines;
    if (Circle) {
        // Each further line on a smaller concentric arc; the arc turns instead of the glyphs.
        const double turn = Rotation > 0 ? static_cast<double>(Rotation) : 0;
        for (int i = 0; i < block.LineCount; ++i) {
            const double radiusX = CircleRadiusX - i * pitch;
            const double radiusY = CircleRadiusY - i * pitch;
            if (radiusX <= 0 || radiusY <= 0) {
                break; // no room left inside the arcs for this line or the next ones
            }
            const TTextArc arc({x0, y0}, radiusX, radiusY, CircleStart, CircleEnd, turn);
            outlines.push_back(engine.OutlineAlong(lines[i], arc));
        }
        return outlines;
    }
    const TPointF centre{x0 + block.Width / 2.0, y0 - block.LineHeight + block.Height() / 2.0};
    // A line's glyphs stay within its width and about a line height of its anchor, whichever way
    // they turn (shadow and outline aside): lines farther from a cut sprite are left out.
    const double reach = block.Width + 2.0 * std::abs(block.LineHeight) + std::abs(ShadowOffset) +
                         (Stroke ? StrokeWidth : 0) + 4;
    const QRectF near = QRectF(clip).adjusted(-reach, -reach, reach, reach);
    for (int i = 0; i < block.LineCount; ++i) {
        TPointF at{x0 + block.Offsets[i], y0 + static_cast<double>(i) * pitch};
        // Only positive rotations turn the line anchors (and the drawn box) about the block centre.
        if (Rotation > 0) {
            at = TurnPoint(at, centre, static_cast<double>(Rotation));
        }
        if (!clip.isNull() && !near.contains(at.X, at.Y)) {
            continue;
        }
        outlines.push_back(engine.Outline(lines[i], {at.X, at.Y}));
    }
    return outlines;
}

TDrawnRect TTextLayer::PlacedBox(const TTextEngine& engine, const TTextBlock& block, double x0,
                                 double y0) const {
    if (Circle) {
        return {Rounded(x0) - CircleRadiusX, Rounded(y0) - CircleRadiusY, Rounded(x0) + CircleRadiusX,
                Rounded(y0) + CircleRadiusY};
    }
    const double top = y0 - block.LineHeight;
    const double bottom = top + block.Height();
    if (Rotation <= 0) {
        return {Rounded(x0), Rounded(top), Rounded(x0 + block.Width), Rounded(bottom)};
    }
    const TPointF centre{x0 + block.Width / 2.0, y0 - block.LineHeight + block.Height() / 2.0};
    const std::array<TPointF, 4> corners = {TPointF{x0, top}, TPointF{x0 + block.Width, top},
                                            TPointF{x0 + block.Width, bottom}, TPointF{x0, bottom}};
    return TurnedBoundingBox(corners, centre, engine.Angle());
}

void TTextLayer::DrawPlain(TFastBMP& frame, TTextEngine& engine, const TTextBlock& block,
                           const QStringList& lines) {
    const QSize frameSize(frame.Width(), frame.Height());
    if (!Circle) {
        engine.SetAngle(static_cast<int32_t>(Rotation)); // the low 32 bits, as the engine takes them
    }
    const double x0 = X / 100 * frameSize.width();
    const double y0 = Y / 100 * frameSize.height();
    DrawnRect = PlacedBox(engine, block, x0, y0);

    // A text far larger than the frame is rendered only as far as the frame shows it (and its
    // shadow reaches in), for this place alone; anything else once for every place.
    const int64_t budget = std::max<int64_t>(2 * int64_t{frameSize.width()} * frameSize.height(), 1 << 20);
    const double extra = 2.0 * std::abs(block.LineHeight) + (Stroke ? StrokeWidth : 0) + 8;
    double across = Circle ? 2.0 * CircleRadiusX + extra : block.Width + extra;
    double down = Circle ? 2.0 * CircleRadiusY + extra : block.Height() + extra;
    if (!Circle && engine.Angle() != 0) {
        across = down = std::hypot(across, down);
    }
    const bool cut = across * down > static_cast<double>(budget);

    const TAnchorPlace place = PlaceAnchor(x0, y0);
    const int shadowShift = Shadow ? ShadowOffset : 0;
    QRect clip;
    if (cut) {
        clip = QRect(-place.Whole, frameSize)
                   .adjusted(-std::max(shadowShift, 0), -std::max(shadowShift, 0), std::max(-shadowShift, 0),
                             std::max(-shadowShift, 0));
    }
    const std::optional<QPoint> whole = cut ? std::optional<QPoint>(place.Whole) : std::nullopt;

    sprites_.UseLook(SpriteInputs(State()), frameSize);
    const TGlyphInk ink = TextInk(State(), ColourWithAlpha(TextColor, 255), ColourWithAlpha(FillColor, 255));
    const double margin = (Stroke ? std::max(1, StrokeWidth) / 2.0 : 0) + 2;
    TTextSprite* sprite = sprites_.Find(place.Phase, whole);
    if (!sprite || sprite->Lines != lines) {
        std::vector<TTextOutline> outlines = PlacedOutlines(engine, block, lines, place.Fraction(), clip);
        QRectF reach;
        for (const TTextOutline& outline : outlines) {
            reach |= outline.BoundingRect();
        }
        QRect area = reach.adjusted(-margin, -margin, margin, margin).toAlignedRect();
        if (cut) {
            area &= clip;
        }
        if (sprite && !area.isEmpty() && sprite->Area.contains(area)) {
            // A field changed (a timecode's digits): only the glyphs that changed are painted again.
            const QRect dirty = ChangedGlyphsReach(sprite->Outlines, outlines, margin);
            RepaintSprite(*sprite, std::move(outlines), dirty, ink);
        } else {
            if (!sprite) {
                sprite = &sprites_.Add(place.Phase, whole);
            } else if (!cut) {
                area |= sprite->Area; // a text whose width varies settles on the widest
            }
            RenderSprite(*sprite, std::move(outlines), area, ink);
        }
        sprite->Lines = lines;
    }

    TSpriteLook look;
    look.Opacity = Opacity;
    look.Shadow = Shadow;
    look.ShadowOffset = ShadowOffset;
    look.ShadowColor = ShadowColor;
    look.ShadowOpacity = static_cast<uint8_t>(std::clamp(Rounded(Opacity * 0.5), 0, 255));
    TouchedArea = LaySprite(*sprite, place.Whole, look, frame);
    sprites_.Trim(budget);
}
