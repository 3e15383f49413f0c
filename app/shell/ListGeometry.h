// The arithmetic of the video list area: 81-pixel rows in a 434 × 408 area, a scroll box once the
// rows no longer fit, at most seven rows drawn, the "More..." link and the run state of each row
// and the wheel step.
// Pure functions, any thread. Coordinates are relative to the list area; `offset` is the scroll
// position (the inner panel's top is −offset).
#pragma once

namespace ListGeometry {

inline constexpr int kRowHeight = 81;
inline constexpr int kAreaWidth = 434;
inline constexpr int kAreaHeight = 408;
inline constexpr int kBitmapWidth = 435; // the off-screen bitmap is one pixel wider than the area
inline constexpr int kMaxDrawnRows = 7;
inline constexpr int kWheelStep = 30;
// Where a row shows its video's run state: right-aligned before the scroll box, on the size line.
inline constexpr int kRunStateLeft = 250;
inline constexpr int kRunStateRight = 410;
inline constexpr int kRunStateTop = 25;

// Whether the rows of `count` videos need the scroll box (count × 81 > 407).
bool ScrollBoxVisible(int count);
// Height of the scrolled panel: count × 81 with the scroll box, else the area's height.
int PanelHeight(int count);
// Largest scroll position for `count` videos.
int MaxScrollOffset(int count);

// The first record drawn and the y of its row for a scroll position.
int FirstDrawnRecord(int offset);
int FirstRowY(int offset);

// The scroll position that shows all of record row `row` of `count`: `offset` when it does
// already, else the nearest one that does (within 0 … MaxScrollOffset).
int OffsetShowingRow(int row, int offset, int count);

// The record row under area y, which may lie past the last record.
int RowAt(int y, int offset);

// Whether (x, y) lies on the "More..." link of a listed record.
bool OverMoreLink(int x, int y, int offset, int count);

// Change of the scroll position for a wheel turn: −30 (up) for a positive delta, +30 (down) for a
// negative one, whatever its size.
int WheelScrollChange(int wheelDelta);

} // namespace ListGeometry
