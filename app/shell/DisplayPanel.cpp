#include "shell/DisplayPanel.h"

#include <cstring>

#include <QPainter>

#include "layers/Rounding.h"

namespace {

QImage CopyOf(const TFastBMP& picture) {
    // 32-bit pictures carry B,G,R,A in memory order, which is RGB32 on this little-endian machine;
    // the alpha byte is not meant as transparency here.
    QImage image(picture.Width(), picture.Height(),
                 picture.BytesPerPixel() == 4 ? QImage::Format_RGB32 : QImage::Format_BGR888);
    const int rowBytes = picture.Width() * picture.BytesPerPixel();
    for (int y = 0; y < picture.Height(); ++y) {
        std::memcpy(image.scanLine(y), picture.Row(y), rowBytes);
    }
    return image;
}

} // namespace

TDisplayPanel::TDisplayPanel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDisplayPanel::Present(const TFastBMP& picture, const TLayout& layout) {
    QImage copy = picture.IsEmpty() ? QImage() : CopyOf(picture);
    {
        const std::lock_guard<std::mutex> guard(lock_);
        picture_.swap(copy);
        layout_ = layout;
    }
    RepaintLater(); // the old picture is freed here, outside the lock
}

void TDisplayPanel::Clear() {
    QImage old;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        picture_.swap(old);
    }
    RepaintLater();
}

QImage TDisplayPanel::Picture() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return picture_.copy();
}

void TDisplayPanel::RepaintLater() {
    // Posted with the panel as context, so a repaint after the panel's end is dropped.
    QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

QRect TDisplayPanel::PictureArea(QSize panel, QSize picture, const TLayout& layout) {
    if (picture.isEmpty() || panel.isEmpty()) {
        return {};
    }
    QSize shown;
    if (layout.ScreenWidth > 0 && layout.ScreenHeight > 0) {
        shown = QSize(layout.ScreenWidth, layout.ScreenHeight);
    } else {
        const double aspect = layout.AspectRatio > 0
                                  ? layout.AspectRatio
                                  : static_cast<double>(picture.width()) / picture.height();
        // As wide as the panel unless that makes it too tall; then as tall as the panel.
        const int widthAtFullHeight = static_cast<int>(RoundHalfEven(panel.height() * aspect));
        shown =
            widthAtFullHeight <= panel.width()
                ? QSize(std::max(1, widthAtFullHeight), panel.height())
                : QSize(panel.width(), std::max(1, static_cast<int>(RoundHalfEven(panel.width() / aspect))));
    }
    return QRect(QPoint((panel.width() - shown.width()) / 2, (panel.height() - shown.height()) / 2), shown);
}

void TDisplayPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    QImage picture; // shares the pixels, so the video thread is not held up while drawing
    TLayout layout;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        picture = picture_;
        layout = layout_;
    }
    const QRect area = PictureArea(size(), picture.size(), layout);
    if (!area.isEmpty()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(area, picture);
    }
}
