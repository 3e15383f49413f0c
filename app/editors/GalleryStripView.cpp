/*
 * A thin widget that paints its stored strip image at the origin over white. It forwards mouse
 * presses (as an x position and button) and left double clicks as signals, and leaves hit testing
 * to its owner.
 */
#include "editors/GalleryStripView.h"

#include <QMouseEvent>
#include <QPainter>

TGalleryStripView::TGalleryStripView(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rect itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGalleryStripView::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void TGalleryStripView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!picture_.isNull()) {
        painter.drawImage(0, 0, picture_);
    }
}

void TGalleryStripView::mousePressEvent(QMouseEvent* event) {
    emit Pressed(static_cast<int>(event->position().x()), event->button());
}

void TGalleryStripView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit DoubleClicked();
    }
}
