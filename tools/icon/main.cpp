// Draws the program's 128 × 128 icon: a blue tile with a film frame, a play mark and a translucent
// drop in its corner (the watermark). Usage: ProgramIcon <output.png>
#include <cstdio>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ProgramIcon <output.png>\n");
        return 2;
    }
    QImage icon(128, 128, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 0, 0, 128);
    tile.setColorAt(0, QColor(40, 100, 190));
    tile.setColorAt(1, QColor(12, 36, 84));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(4, 4, 120, 120), 22, 22);
    painter.setPen(QPen(QColor(255, 255, 255, 230), 7));
    painter.setBrush(QColor(255, 255, 255, 40));
    painter.drawRoundedRect(QRectF(18, 30, 92, 68), 10, 10);
    QPainterPath play;
    play.moveTo(52, 46);
    play.lineTo(82, 64);
    play.lineTo(52, 82);
    play.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(play);
    painter.setBrush(QColor(120, 200, 255, 210));
    painter.drawEllipse(QPointF(98, 98), 16, 16);
    painter.end();
    return icon.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
