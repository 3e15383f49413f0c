#include "editors/ImageEditorArtwork.h"

#include <QPainter>
#include <QPainterPath>

QImage DefaultWatermarkPicture() {
    QImage picture(160, 90, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // The badge: a light translucent card with a white rim.
    painter.setPen(QPen(QColor(255, 255, 255, 235), 3));
    painter.setBrush(QColor(20, 30, 45, 120));
    painter.drawRoundedRect(QRectF(3.5, 3.5, 153, 83), 14, 14);

    // The emblem: an orange disc with a white play triangle.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(245, 130, 30, 230));
    painter.drawEllipse(QPointF(45, 45), 27, 27);
    QPainterPath triangle;
    triangle.moveTo(37, 31);
    triangle.lineTo(61, 45);
    triangle.lineTo(37, 59);
    triangle.closeSubpath();
    painter.setBrush(QColor(255, 255, 255, 245));
    painter.drawPath(triangle);

    // Three bars where a name would stand.
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRoundedRect(QRectF(84, 27, 58, 9), 4.5, 4.5);
    painter.setBrush(QColor(255, 255, 255, 160));
    painter.drawRoundedRect(QRectF(84, 41, 46, 8), 4, 4);
    painter.drawRoundedRect(QRectF(84, 54, 52, 8), 4, 4);
    painter.end();
    return picture.convertToFormat(QImage::Format_ARGB32);
}
