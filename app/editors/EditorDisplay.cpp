#include "editors/EditorDisplay.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

TEditorDisplay::TEditorDisplay(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TEditorDisplay::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

QRect TEditorDisplay::PictureArea() const {
    if (picture_.isNull()) {
        return {};
    }
    const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

QPoint TEditorDisplay::ToPicture(QPointF widgetPoint) const {
    const QRect area = PictureArea();
    if (area.isEmpty()) {
        return {};
    }
    const double scale = static_cast<double>(picture_.width()) / area.width();
    return QPoint(static_cast<int>(std::lround((widgetPoint.x() - area.left()) * scale)),
                  static_cast<int>(std::lround((widgetPoint.y() - area.top()) * scale)));
}

void TEditorDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!picture_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(PictureArea(), picture_);
    }
}

void TEditorDisplay::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit MouseDown(ToPicture(event->position()), event->modifiers());
    }
}

void TEditorDisplay::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMove(ToPicture(event->position()), event->modifiers());
}

void TEditorDisplay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit MouseUp(ToPicture(event->position()), event->modifiers());
    }
}
