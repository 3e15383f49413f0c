/*
 * Draws the installer wizard's pictures with QPainter instead of loading image files. SidePicture
 * and PageIcon each paint their own background and then hand a square to DrawMark, which scales a
 * rounded frame, a play triangle and a small blue disc to that square. FolderPicture draws its
 * folder shape on its own.
 */
#include "WizardArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace WizardArtwork {

namespace {
// A film frame with a translucent drop in its corner: the product's mark.
void DrawMark(QPainter& painter, const QRectF& area) {
    // DrawMark turns on antialiasing itself because SidePicture never does. The pen is a sixteenth
    // of the width: 7.5 px in the 120-px side square, 1.875 px in the 30-px icon.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 230), area.width() / 16));
    painter.setBrush(QColor(255, 255, 255, 40));
    // The frame is inset by a tenth of the width on each side and a fifth of the height on top and
    // bottom. For the 120 × 120 square that gives a 96 × 72 frame.
    painter.drawRoundedRect(
        area.adjusted(area.width() / 10, area.height() / 5, -area.width() / 10, -area.height() / 5),
        area.width() / 12, area.width() / 12);
    QPainterPath play;
    const QPointF centre = area.center();
    const qreal size = area.width() / 5;
    play.moveTo(centre + QPointF(-size * 0.6, -size));
    play.lineTo(centre + QPointF(size, 0));
    play.lineTo(centre + QPointF(-size * 0.6, size));
    play.closeSubpath();
    // With no pen, the triangle and the disc have no outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawPath(play);
    painter.setBrush(QColor(120, 200, 255, 200));
    // The disc is centred a quarter of the way in from the bottom right. In the side square that
    // is (112, 186), with a radius of about 13.3.
    painter.drawEllipse(QPointF(area.right() - area.width() / 4, area.bottom() - area.height() / 4),
                        area.width() / 9, area.width() / 9);
}
} // namespace

QPixmap SidePicture() {
    // Nothing fills this pixmap first, because the gradient below covers all of it.
    QPixmap picture(164, 312);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 312);
    sky.setColorAt(0, QColor(24, 64, 128));
    sky.setColorAt(1, QColor(8, 24, 56));
    painter.fillRect(picture.rect(), sky);
    // These are two rows of six translucent 14 × 10 blocks at x = 8, 34 … 138. The last block ends
    // at 152, inside the 164-px width.
    for (int i = 0; i < 6; ++i) {
        painter.fillRect(QRect(8 + i * 26, 280, 14, 10), QColor(255, 255, 255, 50));
        painter.fillRect(QRect(8 + i * 26, 20, 14, 10), QColor(255, 255, 255, 50));
    }
    // The square is centred horizontally: 22 + 120 + 22 = 164.
    DrawMark(painter, QRectF(22, 96, 120, 120));
    return picture;
}

QPixmap PageIcon() {
    QPixmap icon(32, 32);
    // The corners outside the rounded background stay unpainted, so the pixmap is cleared to
    // transparent first.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 64, 128));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    DrawMark(painter, QRectF(1, 1, 30, 30));
    return icon;
}

QPixmap FolderPicture() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 110, 20), 1));
    painter.setBrush(QColor(240, 200, 90));
    // The tab is drawn first so the body, starting at y = 9, covers its lower three pixels.
    painter.drawRoundedRect(QRectF(2, 6, 12, 6), 2, 2);
    painter.setBrush(QColor(250, 215, 110));
    painter.drawRoundedRect(QRectF(2, 9, 28, 19), 2, 2);
    return picture;
}

} // namespace WizardArtwork
