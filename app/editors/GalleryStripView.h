// The inside of the gallery's scrolling thumbnail band: paints white and then the picture its
// owner hands it (the strip with the selection frame), and reports presses and double clicks in
// strip coordinates. Main thread only; the owner keeps the picture alive while it is set.
#pragma once

#include <QImage>
#include <QWidget>

class TGalleryStripView : public QWidget {
    Q_OBJECT
public:
    explicit TGalleryStripView(QWidget* parent = nullptr);

    // What to draw at the left; a null image draws only white.
    void SetPicture(const QImage& picture);

signals:
    void Pressed(int x, Qt::MouseButton button);
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};
