/*
 * Paints a 44×22 framed box of its colour and, on a left release inside it, asks Qt's colour
 * dialog for a new one. A confirmed colour is stored, repainted and emitted; cancelling leaves
 * everything as it was.
 */
#include "widgets/ColorSwatch.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

TColorSwatch::TColorSwatch(QRgb color, QWidget* parent) : QWidget(parent), color_(color) {
    setFixedSize(44, 22);
    setCursor(Qt::PointingHandCursor);
}

void TColorSwatch::SetColor(QRgb color) {
    color_ = color;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    // Inset by 2 px so that the palette's mid colour shows as a frame around the swatch.
    painter.fillRect(rect().adjusted(2, 2, -2, -2), QColor::fromRgb(color_));
}

// Taking the press keeps the release on this swatch.
void TColorSwatch::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void TColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        return;
    }
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(color_), this);
    if (!chosen.isValid()) {
        return; // cancelled
    }
    SetColor(chosen.rgb());
    emit ColorChosen(color_);
}
