#include "widgets/WindowPlacement.h"

QPoint CentredOnScreen(const QRect& screen, const QSize& window) {
    return screen.topLeft() +
           QPoint(screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2);
}

QPoint CentredOver(const QRect& main, const QSize& window) {
    return CentredOnScreen(main, window);
}
