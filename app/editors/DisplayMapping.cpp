/*
 * Fit-and-centre mapping: the constructor computes one scale and offset, which PictureArea and
 * ToDisplay apply forward and ToFrame inverts.
 */
#include "editors/DisplayMapping.h"

#include <algorithm>

#include "layers/Rounding.h"

TDisplayMapping::TDisplayMapping(QSize frameSize, QSize displaySize) : frameSize_(frameSize) {
    if (frameSize.isEmpty() || displaySize.isEmpty()) {
        return;
    }
    // The smaller ratio makes the whole frame fit. For example, 1920×1080 on 800×600 gives 0.4167,
    // an 800×450 picture offset by (0, 75).
    scale_ = std::min(static_cast<double>(displaySize.width()) / frameSize.width(),
                      static_cast<double>(displaySize.height()) / frameSize.height());
    offset_ = QPointF((displaySize.width() - frameSize.width() * scale_) / 2,
                      (displaySize.height() - frameSize.height() * scale_) / 2);
}

QRectF TDisplayMapping::PictureArea() const {
    if (IsEmpty()) {
        return {};
    }
    return QRectF(offset_, QSizeF(frameSize_.width() * scale_, frameSize_.height() * scale_));
}

QPoint TDisplayMapping::ToFrame(QPointF displayPoint) const {
    if (IsEmpty()) {
        return {};
    }
    const QPointF frame = (displayPoint - offset_) / scale_;
    return QPoint(static_cast<int>(RoundHalfEven(frame.x())), static_cast<int>(RoundHalfEven(frame.y())));
}

QPointF TDisplayMapping::ToDisplay(QPointF framePoint) const {
    return IsEmpty() ? QPointF() : framePoint * scale_ + offset_;
}
