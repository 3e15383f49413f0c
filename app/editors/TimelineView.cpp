#include "editors/TimelineView.h"

#include <QMouseEvent>
#include <QPainter>

TTimelineView::TTimelineView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTimelineView::SetScene(TTimelineScene scene) {
    scene_ = std::move(scene);
    empty_ = false;
    setFixedSize(scene_.Width, scene_.Height);
    update();
}

void TTimelineView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRect(event->rect());
    if (empty_) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    PaintTimeline(painter, scene_);
}

void TTimelineView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit MouseDown(event->position().toPoint(), event->modifiers());
    }
}

void TTimelineView::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMove(event->position().toPoint(), event->modifiers());
}

void TTimelineView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit MouseUp(event->position().toPoint());
    }
}
