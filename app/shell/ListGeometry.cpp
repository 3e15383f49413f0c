/*
 * Turns the record count and scroll position into panel height, scroll limit, first drawn row and
 * its y, and hit-tests rows, the "More..." link and wheel turns.
 */
#include "shell/ListGeometry.h"

#include <algorithm>

namespace ListGeometry {

namespace {

// "More..." sits at (350, row + 55); the link answers a little inside that text.
constexpr int kMoreLeft = 350;
constexpr int kMoreRight = 390;
constexpr int kMoreTop = 56;
constexpr int kMoreHeight = 15;

} // namespace

bool ScrollBoxVisible(int count) {
    // Five rows (405) fit; six (486) need the scroll box.
    return count * kRowHeight > kAreaHeight - 1;
}

int PanelHeight(int count) {
    return ScrollBoxVisible(count) ? count * kRowHeight : kAreaHeight;
}

int MaxScrollOffset(int count) {
    return PanelHeight(count) - kAreaHeight;
}

int FirstDrawnRecord(int offset) {
    return offset / kRowHeight;
}

int FirstRowY(int offset) {
    // Offset 100 draws record 1 first, at y −19, its top hidden above the area.
    return -(offset % kRowHeight);
}

int OffsetShowingRow(int row, int offset, int count) {
    const int top = row * kRowHeight;
    int shown = offset;
    if (top < offset) {
        shown = top;
    } else if (top + kRowHeight > offset + kAreaHeight) {
        // Scrolls just far enough that the row's bottom meets the area's: row 5 at offset 0 gives
        // 486 − 408 = 78.
        shown = top + kRowHeight - kAreaHeight;
    }
    return std::clamp(shown, 0, MaxScrollOffset(count));
}

int RowAt(int y, int offset) {
    return (y + offset) / kRowHeight;
}

bool OverMoreLink(int x, int y, int offset, int count) {
    const int panelY = y + offset;
    if (panelY > count * kRowHeight || x <= kMoreLeft || x >= kMoreRight) {
        return false;
    }
    // The link band starts 56 below the top of the row under panelY; only the 14 pixels strictly
    // inside it answer.
    const int linkTop = panelY / kRowHeight * kRowHeight + kMoreTop;
    return panelY > linkTop && panelY < linkTop + kMoreHeight;
}

int WheelScrollChange(int wheelDelta) {
    if (wheelDelta > 0) {
        return -kWheelStep;
    }
    return wheelDelta < 0 ? kWheelStep : 0;
}

} // namespace ListGeometry
