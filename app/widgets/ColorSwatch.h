// A colour swatch: a framed box filled with its colour. Releasing the left mouse button over it
// opens Qt's colour dialog; a confirmed choice becomes its colour and is announced by
// ColorChosen. Other buttons do nothing. Main thread only.
#pragma once

#include <QRgb>
#include <QWidget>

class TColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit TColorSwatch(QRgb color, QWidget* parent = nullptr);

    QRgb Color() const { return color_; }
    // Shows `color` without announcing it.
    void SetColor(QRgb color);

signals:
    // The user confirmed a new colour in the colour dialog.
    void ColorChosen(QRgb color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRgb color_;
};
