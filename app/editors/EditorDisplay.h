// The editors' display: a picture scaled to fit and centred on black, nearest-neighbour, and the
// mouse reported in the picture's own pixels. Main thread only; the widget keeps its own copy of
// the picture.
#pragma once

#include <QImage>
#include <QWidget>

class TEditorDisplay : public QWidget {
    Q_OBJECT
public:
    explicit TEditorDisplay(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    // Where the picture is drawn inside the widget.
    QRect PictureArea() const;
    // A widget point in picture pixels, rounded.
    QPoint ToPicture(QPointF widgetPoint) const;

signals:
    void MouseDown(QPoint picturePoint, Qt::KeyboardModifiers modifiers);
    void MouseMove(QPoint picturePoint, Qt::KeyboardModifiers modifiers);
    void MouseUp(QPoint picturePoint, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};
