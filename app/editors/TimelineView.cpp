/*
 * Holds the last scene it was given and paints it, rebuilding the cached ruler bitmap only when
 * needed. Mouse input is forwarded as signals in the widget's own coordinates.
 */
#include "editors/TimelineView.h"

#include <QMouseEvent>
#include <QPainter>

TTimelineView::TTimelineView(QWidget* parent) : QWidget(parent) {
    // Mouse tracking is on, so MouseMove is emitted even with no button held.
    setMouseTracking(true);
    // Every paint covers the whole rectangle, either in black or through PaintTimeline's fill, so
    // Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTimelineView::SetScene(TTimelineScene scene) {
    scene_ = std::move(scene);
    empty_ = false;
    setFixedSize(scene_.Width, scene_.Height);
    update();
}

void TTimelineView::Clear(int width) {
    scene_ = TTimelineScene{};
    empty_ = true;
    // The widget keeps its current height; only the width changes.
    setFixedSize(width, height());
    update();
}

void TTimelineView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRect(event->rect());
    if (empty_) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    const int firstUnit = RulerFirstUnit(scene_.ScrollPos);
    // The ruler is rebuilt when the first unit or the height changes. The initial -1 and the empty
    // image's height of 0 force a build on the first paint.
    if (firstUnit != rulerFirstUnit_ || ruler_.height() != scene_.Height) {
        ruler_ = TimelineRuler(scene_.ScrollPos, scene_.Height);
        rulerFirstUnit_ = firstUnit;
    }
    PaintTimeline(painter, scene_, ruler_);
}

void TTimelineView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Only left-button presses and releases are reported, but moves are reported whatever the
        // buttons.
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
