// The geometry of the gallery's thumbnail strip and the drawing rules that go with it: where each
// 66 × 66 cell lies, which cell a click hits, how a picture is fitted into its cell, and how the
// selection frame is blended over the selected cell. Window-free; any thread for its own images.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace gallery {

inline constexpr int kCellSize = 66;
inline constexpr int kCellPitch = 73; // from one cell's left edge to the next
inline constexpr int kCellLeft = 9;   // the first cell's left edge
inline constexpr int kCellTop = 4;
inline constexpr int kStripHeight = 87;
inline constexpr int kViewWidth = 656;
inline constexpr int kStripMargin = 18; // added to the cells' pitches: 9 pixels on each side

// The strip's width for `count` pictures; as wide as the view when there are none.
int StripWidth(int count);

// The top-left corner of cell `index` in the strip.
QPoint CellOrigin(int index);

// The entry a press at horizontal position `x` of the strip selects: x div 73 when that is one of
// the `count` entries, otherwise −1.
int EntryAt(int x, int count);

// Where a picture of `pictureSize` goes inside its cell (relative to the cell's corner): fitted
// into 66 × 66 with its aspect ratio kept and centred. Empty for an empty size.
QRect ThumbnailPlace(QSize pictureSize);

// Blends the selection frame into `strip` with its corner at `at`: where the mask is pure black
// the strip stays; elsewhere the mask's grey level is the frame's opacity. `frame` and `mask` are
// of one size; pixels falling outside the strip are skipped. `strip` must be 32-bit RGB.
void BlendSelectionFrame(QImage& strip, const QImage& frame, const QImage& mask, QPoint at);

} // namespace gallery
