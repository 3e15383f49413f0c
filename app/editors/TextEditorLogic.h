// The text editor's arithmetic without a window: a new text layer's defaults, the nine position
// presets, the auto-size ratios and the tile-gap slider. Pure functions over values the caller
// owns; the new layer is the caller's. Any thread (a text layer needs a QGuiApplication only to draw).
#pragma once

#include <memory>

#include <QPoint>
#include <QRandomGenerator>
#include <QSize>
#include <QStringList>

#include "editors/TextStyleValues.h"
#include "layers/TextLayer.h"

// The size used when the style's size text is not a number.
inline constexpr int kDefaultTextSize = 18;

// A text layer showing `lines` at a random place (x 10..49 %, y 30..69 %), drawn in the style
// dialog's font, size, line spacing, text and fill colours; every other field at its start value.
// Made on a frame of `frameSize` it is designed on that frame (it scales with other frames), and
// its pixel sizes are the frame's: the size the style dialog starts with becomes 5 % of the frame's
// height, and the start values (line spacing unless chosen, shadow offset, outline width, arc
// radii, scrolling window) grow alike. Without a frame it keeps its pixel sizes everywhere.
std::unique_ptr<TTextLayer> NewTextLayer(const QStringList& lines, const TTextStyleValues& style,
                                         QRandomGenerator& random, QSize frameSize = {});

// The position in whole percent that preset `button` (1..9, rows of three from the top left)
// gives a layer with `record`'s font size and last drawn block, on a frame of `frameSize`.
QPoint PresetPosition(int button, const TMyTEXT_LAYER& record, QSize frameSize);

// Ties the text's size and spacing, as drawn on a frame of `frameSize`, to the frame's width and
// height (auto size). `reference` is the frame the layer was designed on, if any.
void CaptureAutoSizeRatios(TMyTEXT_LAYER& record, QSize frameSize, QSize reference = {});

// The tile-gap slider: knob left 639..711 ↔ gap 0..100.
namespace TileGapSlider {
inline constexpr int kLeft = 639;
inline constexpr int kRight = 711;
bool KnobCanMoveTo(int knobLeft); // strictly inside 638..712
int GapForKnob(int knobLeft);
int KnobForGap(int gap);
} // namespace TileGapSlider
