// The picture button used on nearly every window (also as the knob of every slider): one of four
// cells of a horizontal strip — 0 normal, 1 hover (also after a click), 2 pressed, 3 disabled —
// with a cross-fade between the normal and hover cells when the mouse enters or leaves.
// Enabled is QWidget::setEnabled / isEnabled: a disabled button shows cell 3 and takes no mouse
// input. The label is part of the pictures; MYText is an optional caption drawn over them.
// Main thread only; the fade is driven by the button's own 10 ms timer.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "widgets/ButtonFade.h"

class TZemButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int EmptySize = 105; // a button without a picture is 105 × 105
    static constexpr int FadeInterval = 10;

    explicit TZemButton(QWidget* parent = nullptr);

    // Four cells side by side; a picture with a size sizes the button (width div 4 × height) and
    // turns Ani on. The button keeps its own copy.
    void SetPicture(const QImage& strip);
    const QImage& Picture() const { return picture_; }

    void SetAni(bool on) { ani_ = on; }
    bool Ani() const { return ani_; }

    void SetMYText(const QString& text);
    const QString& MYText() const { return myText_; }
    void SetMYTextColor(const QColor& color);
    const QColor& MYTextColor() const { return myTextColor_; }

    // What the button shows now (a cell or a blend of cells 0 and 1), without the caption.
    const QImage& Shown() const { return shown_; }
    // Cell 0 … 3 of the picture, cut to the button's size (24-bit); null without a picture.
    QImage Cell(int index) const;
    const TButtonFade& Fade() const { return fade_; }
    bool FadeTimerActive() const { return timer_.isActive(); }

    // One step of the cross-fade; the timer calls it every 10 ms while a fade runs.
    void FadeTimerTick();

signals:
    void Click();
    void MouseDown();
    void MouseUp();
    void MouseMove(QPoint position);
    // Fired after the button has changed its look.
    void MouseEnter();
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowCell(int index);
    void ShowResting(); // cell 0, or cell 3 when disabled
    void StartFade(TFadeDirection direction, int cellWithoutFade);

    QImage picture_;
    QImage normalCell_; // the two work bitmaps of the fade
    QImage hoverCell_;
    QImage shown_;
    bool ani_ = false;
    QString myText_;
    QColor myTextColor_ = Qt::black;
    TButtonFade fade_;
    QTimer timer_;
    bool leftPressed_ = false;
};
