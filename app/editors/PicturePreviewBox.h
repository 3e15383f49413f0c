// The image editor's preview box: the current picture on white, as large as fits with its aspect
// kept, centred; a double click reports itself. Main thread only; the box keeps its own copy of
// the picture.
#pragma once

#include <functional>

#include <QWidget>

#include "core/FastBmp.h"

class TPicturePreviewBox : public QWidget {
public:
    explicit TPicturePreviewBox(QWidget* parent = nullptr);

    // `picture` holds the colours already flattened over white.
    void SetPicture(const TFastBMP& picture);
    const TFastBMP& Picture() const { return picture_; }
    // What the box shows now, as painted.
    QImage Rendered() const;

    std::function<void()> DoubleClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TFastBMP picture_;
};
