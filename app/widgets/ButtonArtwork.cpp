/*
 * Draws picture-button strips. MakeStrip fills an RGB888 image with a dark colour. For each of the
 * four cells it then paints a rounded gradient frame in that cell's colours and hands the frame to
 * a face painter. MakeButtonStrip's face is a centred label narrowed to fit, and
 * MakeFolderButtonStrip's face is a folder outline. The colour table's order is normal, hover,
 * pressed, disabled, so the cell index is also the state index.
 */
#include "widgets/ButtonArtwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "widgets/FittingFont.h"

namespace {

constexpr int CellCount = 4;
constexpr int kLabelMargin = 5; // pixels between a label and the button's sides

// The colours of one cell; the pressed cell also moves its label down by a pixel.
struct TCellLook {
    QColor Top;
    QColor Bottom;
    QColor Edge;
    QColor Ink;
    // The offset moves the folder face down as well as labels.
    int Sink;
};

const TCellLook& CellLook(int cell) {
    static const TCellLook looks[CellCount] = {
        {QColor(74, 128, 196), QColor(34, 76, 140), QColor(22, 48, 92), Qt::white, 0},    // normal
        {QColor(118, 176, 240), QColor(52, 112, 190), QColor(30, 70, 130), Qt::white, 0}, // hover
        {QColor(28, 64, 120), QColor(60, 108, 170), QColor(16, 36, 70), Qt::white, 1},    // pressed
        {QColor(170, 170, 170), QColor(130, 130, 130), QColor(100, 100, 100), QColor(210, 210, 210), 0},
    };
    return looks[cell];
}

QRectF CellFrame(int cell, int cellWidth, int cellHeight) {
    // Half-pixel offsets and a one-pixel shrink keep each frame inside its own cell. For cell 1 of
    // a 120 × 34 strip, the frame runs from 120.5 to 239.5 across and 0.5 to 33.5 down.
    return QRectF(cell * cellWidth + 0.5, 0.5, cellWidth - 1.0, cellHeight - 1.0);
}

void PaintCellBackground(QPainter& painter, const QRectF& frame, const TCellLook& look) {
    QLinearGradient shade(frame.topLeft(), frame.bottomLeft());
    shade.setColorAt(0, look.Top);
    shade.setColorAt(1, look.Bottom);
    // The corner radius is 4 unless the frame is under 16 pixels high: a 33-pixel frame gets 4, a
    // 12-pixel one gets 3.
    const qreal radius = qMin<qreal>(4, frame.height() / 4);
    painter.setPen(look.Edge);
    painter.setBrush(shade);
    painter.drawRoundedRect(frame, radius, radius);
}

// The label keeps clear of the rounded edge; a label too long for the button is narrowed.
void PaintLabel(QPainter& painter, const QRectF& frame, const QString& label, const TCellLook& look) {
    // The font size is half the frame height, clamped to 8 … 16: a 33-pixel frame gives 16, and a
    // 14-pixel one gives 8.
    const QFont font = ArtworkFont(qBound(8, static_cast<int>(frame.height() * 0.5), 16), true);
    // A 119-pixel-wide frame leaves 109 pixels for the text.
    const int room = static_cast<int>(frame.width()) - 2 * kLabelMargin;
    painter.setFont(NarrowedToFit(font, label, room));
    painter.setPen(look.Ink);
    painter.drawText(frame.translated(0, look.Sink), Qt::AlignCenter, label);
}

void PaintFolder(QPainter& painter, const QRectF& frame, const TCellLook& look) {
    const QRectF body = frame
                            .adjusted(frame.width() * 0.2, frame.height() * 0.32, -frame.width() * 0.2,
                                      -frame.height() * 0.25)
                            .translated(0, look.Sink);
    QPainterPath folder;
    folder.moveTo(body.left(), body.top());
    folder.lineTo(body.left() + body.width() * 0.4, body.top());
    folder.lineTo(body.left() + body.width() * 0.5, body.top() + body.height() * 0.2);
    folder.lineTo(body.right(), body.top() + body.height() * 0.2);
    folder.lineTo(body.right(), body.bottom());
    folder.lineTo(body.left(), body.bottom());
    folder.closeSubpath();
    painter.setPen(look.Edge);
    // Cells with white ink (all but the disabled one) fill the folder yellow. The disabled cell
    // fills it with its grey ink.
    painter.setBrush(look.Ink == Qt::white ? QColor(250, 210, 90) : look.Ink);
    painter.drawPath(folder);
}

template <typename PaintFace> QImage MakeStrip(int cellWidth, int cellHeight, PaintFace paintFace) {
    QImage strip(CellCount * cellWidth, cellHeight, QImage::Format_RGB888);
    // This colour shows only outside each frame's rounded corners and in the thin margins around
    // the frames.
    strip.fill(QColor(40, 44, 52));
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int cell = 0; cell < CellCount; ++cell) {
        const QRectF frame = CellFrame(cell, cellWidth, cellHeight);
        PaintCellBackground(painter, frame, CellLook(cell));
        paintFace(painter, frame, CellLook(cell));
    }
    return strip;
}

} // namespace

QImage MakeButtonStrip(const QString& label, int cellWidth, int cellHeight) {
    return MakeStrip(cellWidth, cellHeight,
                     [&](QPainter& painter, const QRectF& frame, const TCellLook& look) {
                         PaintLabel(painter, frame, label, look);
                     });
}

QImage MakeFolderButtonStrip(int cellSize) {
    return MakeStrip(cellSize, cellSize, PaintFolder);
}
