/*
 * Shows one cell of a four-cell picture strip and cross-fades between the normal and hover cells
 * as the mouse enters and leaves. SetPicture caches cells 0 and 1, and each tick of timer_ blends
 * them into shown_ at the level that fade_ reports; paintEvent just draws shown_ and the caption.
 * Press, release, hide and disable all stop the timer and settle on a fixed cell.
 */
#include "widgets/ZemButton.h"

#include <QEnterEvent>
#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int CellCount = 4;
} // namespace

TZemButton::TZemButton(QWidget* parent) : QWidget(parent) {
    setFixedSize(EmptySize, EmptySize);
    setMouseTracking(true); // MouseMove also while no button is held
    timer_.setInterval(FadeInterval);
    connect(&timer_, &QTimer::timeout, this, &TZemButton::FadeTimerTick);
}

void TZemButton::SetPicture(const QImage& strip) {
    picture_ = strip;
    if (strip.width() > 0 && strip.height() > 0) {
        // A 400×30 strip gives a 100×30 button, one cell wide.
        setFixedSize(strip.width() / CellCount, strip.height());
        ani_ = true;
    }
    // Cut after the resize so that the cached cells match the new size; an empty strip leaves them
    // null.
    normalCell_ = Cell(0);
    hoverCell_ = Cell(1);
    ShowResting();
}

void TZemButton::SetMYText(const QString& text) {
    myText_ = text;
    ShowResting();
}

void TZemButton::SetMYTextColor(const QColor& color) {
    myTextColor_ = color;
    ShowResting();
}

QImage TZemButton::Cell(int index) const {
    if (picture_.isNull()) {
        return QImage();
    }
    const int cellWidth = picture_.width() / CellCount;
    return picture_.copy(index * cellWidth, 0, width(), height()).convertToFormat(QImage::Format_RGB888);
}

void TZemButton::ShowCell(int index) {
    // Cells 0 and 1 come from the cache; cells 2 and 3 are cut anew each time.
    shown_ = index == 0 ? normalCell_ : index == 1 ? hoverCell_ : Cell(index);
    update();
}

void TZemButton::ShowResting() {
    ShowCell(isEnabled() ? 0 : 3);
}

void TZemButton::FadeTimerTick() {
    // A tick that arrives after the fade has ended just stops the timer.
    if (!fade_.Running()) {
        timer_.stop();
        return;
    }
    const TFadeTick tick = fade_.Tick();
    // The last step shows a whole cell instead of a blend.
    if (tick.Finished) {
        timer_.stop();
        ShowCell(tick.FinalCell);
    } else if (!normalCell_.isNull()) {
        shown_ = BlendCells(normalCell_, hoverCell_, tick.BlendLevel);
        update();
    }
}

void TZemButton::StartFade(TFadeDirection direction, int cellWithoutFade) {
    // A disabled button keeps cell 3 and runs no fade.
    if (!isEnabled()) {
        return;
    }
    if (ani_) {
        fade_.Start(direction);
        timer_.start();
    } else {
        // With Ani off, the look jumps straight to the cell.
        ShowCell(cellWithoutFade);
    }
}

void TZemButton::enterEvent(QEnterEvent* event) {
    StartFade(TFadeDirection::In, 1);
    QWidget::enterEvent(event);
    emit MouseEnter();
}

void TZemButton::leaveEvent(QEvent* event) {
    StartFade(TFadeDirection::Out, 0);
    QWidget::leaveEvent(event);
    emit MouseLeave();
}

void TZemButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A running fade would overwrite the pressed cell on its next tick.
        timer_.stop();
        fade_.Press();
        leftPressed_ = true;
        ShowCell(2);
    }
    emit MouseDown();
}

void TZemButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool leftRelease = event->button() == Qt::LeftButton;
    if (leftRelease) {
        timer_.stop();
        fade_.Stop();
        // Any left release, even one outside the button, shows the hover cell.
        ShowCell(1);
    }
    // A click needs the press and the release on this button.
    const bool clicked = leftRelease && leftPressed_ && rect().contains(event->position().toPoint());
    if (leftRelease) {
        leftPressed_ = false;
    }
    if (clicked) {
        emit Click();
    }
    emit MouseUp();
}

void TZemButton::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMove(event->position().toPoint());
}

// A window closed under the mouse sends no leave, so the hover look would come back with the window;
// hidden, the button forgets the mouse and is shown again at rest, as any repaint shows it.
void TZemButton::hideEvent(QHideEvent* event) {
    timer_.stop();
    fade_ = TButtonFade();
    leftPressed_ = false;
    ShowResting();
    QWidget::hideEvent(event);
}

void TZemButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            timer_.stop();
            fade_.Stop();
            leftPressed_ = false;
        }
        ShowResting();
    }
    QWidget::changeEvent(event);
}

void TZemButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!shown_.isNull()) {
        painter.drawImage(0, 0, shown_);
    }
    if (myText_.isEmpty()) {
        return;
    }
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(myTextColor_);
    const QFontMetrics metrics(font);
    // Centred, then moved 20 px to the left: a width of 100 with text 40 px wide gives x 10.
    const int x = width() / 2 - metrics.horizontalAdvance(myText_) / 2 - 20;
    // A baseline at 9 plus the ascent puts the tops of the tallest glyphs 9 px from the top.
    painter.drawText(x, 9 + metrics.ascent(), myText_);
}
