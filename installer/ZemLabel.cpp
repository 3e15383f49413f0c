/*
 * Elides a one-line caption with a trailing "..." and paints it for TZemLabel, which repaints
 * whenever the caption changes.
 */
#include "ZemLabel.h"

#include <QFontMetrics>
#include <QPainter>

QString ElideWithDots(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) {
        return text;
    }
    const QString dots = QStringLiteral("...");
    qsizetype length = text.size();
    // The start is shortened one character at a time until it fits together with the dots. If even
    // "..." alone is too wide, "..." is returned anyway.
    while (length > 0 && metrics.horizontalAdvance(text.left(length) + dots) > width) {
        --length;
    }
    return text.left(length) + dots;
}

TZemLabel::TZemLabel(QWidget* parent) : QWidget(parent) {}

void TZemLabel::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void TZemLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A transparent label skips the fill, so whatever lies behind it shows through.
    if (!transparent_) {
        painter.fillRect(rect(), background_);
    }
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     ElideWithDots(caption_, fontMetrics(), width()));
}
