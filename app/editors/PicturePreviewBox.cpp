/*
 * Paints a white box with the picture scaled into the place PreviewPlacement gives it, and turns a
 * double click into a call of DoubleClicked when one is set.
 */
#include "editors/PicturePreviewBox.h"

#include <QPainter>

#include "editors/ImageEditorLogic.h"

TPicturePreviewBox::TPicturePreviewBox(QWidget* parent) : QWidget(parent) {}

void TPicturePreviewBox::SetPicture(const TFastBMP& picture) {
    picture_ = picture.Converted(3);
    update();
}

QImage TPicturePreviewBox::Rendered() const {
    QImage box(size(), QImage::Format_RGB32);
    box.fill(Qt::white);
    const QRect place = PreviewPlacement(QSize(picture_.Width(), picture_.Height()), size());
    // A picture or box of zero size gives an empty place, and the box stays plain white.
    if (place.isEmpty()) {
        return box;
    }
    TFastBMP fitted(place.width(), place.height());
    // The picture is scaled into a bitmap of exactly the place's size, so drawImage copies it
    // unscaled at the place's top left.
    ResizeBilinear(picture_, fitted);
    QPainter(&box).drawImage(place.topLeft(), fitted.AsQImage());
    return box;
}

void TPicturePreviewBox::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, Rendered());
}

void TPicturePreviewBox::mouseDoubleClickEvent(QMouseEvent*) {
    if (DoubleClicked) {
        DoubleClicked();
    }
}
