/*
 * Draws the main window's artwork at run time with QPainter. FillVertical lays a two-colour
 * top-to-bottom gradient over a rectangle, and the other functions stack such fills.
 * MainWindowBackground paints the light body first and then the top and bottom bars over it.
 * ListRowPicture and ListShading size their images from ListGeometry, so they stay in step with
 * the list that uses them.
 */
#include "shell/MainArtwork.h"

#include <algorithm>

#include <QLinearGradient>
#include <QPainter>

#include "shell/ListGeometry.h"

namespace {

constexpr int kTopBarHeight = 82;
constexpr int kBottomBarHeight = 62;

// The gradient runs from the rectangle's top-left to its bottom-left, so the colour changes only
// with y and each row of pixels has one colour.
void FillVertical(QPainter& painter, const QRect& rect, QColor top, QColor bottom) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(rect, gradient);
}

} // namespace

QImage MainWindowBackground(QSize clientSize) {
    QImage image(clientSize, QImage::Format_RGB32);
    QPainter painter(&image);
    const int width = clientSize.width();
    const int height = clientSize.height();
    FillVertical(painter, QRect(0, 0, width, height), QColor(236, 240, 245), QColor(214, 221, 230));
    // Painted after the body fill, so the bars cover its top and bottom strips.
    FillVertical(painter, QRect(0, 0, width, kTopBarHeight), QColor(58, 76, 102), QColor(34, 47, 66));
    FillVertical(painter, QRect(0, height - kBottomBarHeight, width, kBottomBarHeight), QColor(44, 58, 80),
                 QColor(24, 32, 45));
    painter.setPen(QColor(120, 140, 170));
    // Drawn last, at y = kTopBarHeight - 1 = 81, so it lies on the bar's bottom row and the bar
    // fill does not cover it.
    painter.drawLine(0, kTopBarHeight - 1, width, kTopBarHeight - 1);
    return image;
}

QImage ListRowPicture(bool selected) {
    const QRect rect(0, 0, ListGeometry::kBitmapWidth, ListGeometry::kRowHeight);
    QImage image(rect.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    if (selected) {
        FillVertical(painter, rect, QColor(206, 226, 252), QColor(160, 196, 240));
        painter.setPen(QColor(70, 120, 200));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    } else {
        FillVertical(painter, rect, QColor(252, 252, 253), QColor(232, 236, 241));
        painter.setPen(QColor(200, 206, 214));
        painter.drawLine(0, rect.bottom(), rect.right(), rect.bottom());
    }
    // A dark frame behind the 100 × 80 thumbnail at (2, 2).
    painter.fillRect(QRect(1, 1, 102, 82 - 3), QColor(40, 40, 40));
    return image;
}

QImage ListShading() {
    const int width = ListGeometry::kBitmapWidth;
    const int height = ListGeometry::kAreaHeight;
    constexpr int kFade = 24; // pixels over which the edge darkens
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        // Distance in rows to the nearer of the top and bottom edges.
        const int edgeY = std::min(y, height - 1 - y);
        for (int x = 0; x < width; ++x) {
            // The nearest edge in either direction, capped at kFade. The grey is 215 at an edge,
            // 235 at edge 12 (215 + 40 * 12 / 24), and 255 from 24 pixels inwards.
            const int edge = std::min({edgeY, x, width - 1 - x, kFade});
            row[x] = static_cast<uchar>(215 + 40 * edge / kFade);
        }
    }
    return image;
}
