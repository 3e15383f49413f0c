/*
 * Draws a tray icon on demand: a dark dial with a light rim on a transparent square, filled green
 * clockwise from twelve o'clock by one tenth per index step and completely at the last index.
 */
#include "shell/TrayArtwork.h"

#include <algorithm>

#include <QPainter>

namespace {
const QColor kDialColour(40, 48, 60);
const QColor kDoneColour(70, 200, 90);
const QColor kRimColour(230, 235, 240);
} // namespace

QImage TrayIconImage(int index, int size) {
    const int tenths = std::clamp(index, 0, kTrayIconCount - 1);
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF dial(1, 1, size - 2, size - 2);
    painter.setPen(QPen(kRimColour, 1.5));
    painter.setBrush(kDialColour);
    painter.drawEllipse(dial);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDoneColour);
    // Clockwise from twelve o'clock; Qt counts sixteenths of a degree, anticlockwise.
    const QRectF inner = dial.adjusted(3, 3, -3, -3);
    if (tenths == kTrayIconCount - 1) {
        painter.drawEllipse(inner);
    } else if (tenths > 0) {
        // Each tenth is 36 degrees, so index 3 gives -3 × 36 × 16 = -1728 sixteenths (108
        // degrees); the negative sweep turns Qt's anticlockwise count clockwise from its 90-degree
        // start.
        painter.drawPie(inner, 90 * 16, -tenths * 36 * 16);
    }
    return icon;
}
