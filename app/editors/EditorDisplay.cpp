/*
 * Paints one picture scaled into the widget, with an optional note over it, and reports the mouse
 * in picture pixels. SetPicture stores the image and drops the note. paintEvent clears to black,
 * draws the image into the area Mapping computes for the current sizes, then draws the note lines.
 * Each mouse handler passes its position through ToPicture.
 */
#include "editors/EditorDisplay.h"

#include <QMouseEvent>
#include <QPainter>

TEditorDisplay::TEditorDisplay(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Every paint fills the whole rectangle black, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TEditorDisplay::SetPicture(const QImage& picture) {
    picture_ = picture;
    note_.clear();
    update();
}

void TEditorDisplay::ShowNote(QList<TNoteLine> lines) {
    note_ = std::move(lines);
    update();
}

void TEditorDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!picture_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(Mapping().PictureArea(), picture_);
    }
    if (note_.isEmpty()) {
        return;
    }
    QFont font = painter.font();
    font.setPointSize(12);
    font.setBold(true);
    painter.setFont(font);
    for (const TNoteLine& line : note_) {
        painter.setPen(line.Color);
        // drawText takes a baseline, so adding the ascent puts the line's top at At.
        painter.drawText(line.At + QPoint(0, painter.fontMetrics().ascent()), line.Text);
    }
}

void TEditorDisplay::mousePressEvent(QMouseEvent* event) {
    emit MouseDown(ToPicture(event->position()), event->modifiers(), event->button());
}

void TEditorDisplay::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMove(ToPicture(event->position()), event->modifiers());
}

void TEditorDisplay::mouseReleaseEvent(QMouseEvent* event) {
    emit MouseUp(ToPicture(event->position()), event->modifiers(), event->button());
}
