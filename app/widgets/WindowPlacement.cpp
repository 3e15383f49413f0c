#include "widgets/WindowPlacement.h"

#include <algorithm>

QPoint CentredOnScreen(const QRect& screen, const QSize& window) {
    return screen.topLeft() +
           QPoint(screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2);
}

QPoint CentredOver(const QRect& main, const QSize& window) {
    return CentredOnScreen(main, window);
}

namespace {

// `value` moved into first..last, or first when the range is empty.
int Clamped(int value, int first, int last) {
    return std::max(first, std::min(value, last));
}

QPoint OnScreen(const QRect& screen, QPoint at, const QSize& window) {
    return {Clamped(at.x(), screen.left(), screen.right() + 1 - window.width()),
            Clamped(at.y(), screen.top(), screen.bottom() + 1 - window.height())};
}

} // namespace

QPoint BesideWindow(const QRect& screen, const QRect& owner, const QRect& keepClear, const QSize& window) {
    const QPoint besideOwner[] = {
        {owner.right() + 1, owner.top()},
        {owner.left() - window.width(), owner.top()},
    };
    for (const QPoint& at : besideOwner) {
        const QPoint placed = OnScreen(screen, at, window);
        if (placed.x() == at.x()) { // room across; only slid up or down
            return placed;
        }
    }
    // Not beside the owner: beside the part that must stay visible, sliding along the screen.
    const QPoint besideClear[] = {
        {keepClear.right() + 1, owner.top()},
        {owner.left(), keepClear.bottom() + 1},
        {keepClear.left() - window.width(), owner.top()},
    };
    for (const QPoint& at : besideClear) {
        const QPoint placed = OnScreen(screen, at, window);
        if (!QRect(placed, window).intersects(keepClear)) {
            return placed;
        }
    }
    // Nowhere clear: against the screen's right edge, which covers the least of a preview on the
    // owner's left.
    return OnScreen(screen, {screen.right() + 1, owner.top()}, window);
}
