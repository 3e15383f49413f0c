/*
 * Shows the splash picture and carries out what TSplashFade answers. The step and hold timers and
 * each mouse press and release call into the fade. Carry turns each answer into opacity, timer and
 * close actions. The wait cursor is set on show and restored in done, which also stops both
 * timers.
 */
#include "shell/windows/SplashWindow.h"

#include <QApplication>
#include <QPainter>

#include "widgets/WindowArtwork.h"
#include "widgets/WindowOpacity.h"

TLOGO_FLASH::TLOGO_FLASH(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), picture_(MakeSplashPicture()) {
    setFixedSize(SplashSize);
    // Starting at opacity 0 means the window shows nothing until the first step sets a level.
    setWindowOpacity(0);
    stepTimer_.setInterval(TSplashFade::StepInterval);
    holdTimer_.setInterval(TSplashFade::HoldInterval);
    connect(&stepTimer_, &QTimer::timeout, this, &TLOGO_FLASH::StepTimerTick);
    connect(&holdTimer_, &QTimer::timeout, this, &TLOGO_FLASH::HoldTimerTick);
}

void TLOGO_FLASH::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The flag keeps a second show from pushing another override cursor, which done would restore
    // only once.
    if (!waitCursor_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursor_ = true;
    }
    QCoreApplication::processEvents();
    fade_.Start();
    stepTimer_.start();
}

void TLOGO_FLASH::done(int result) {
    stepTimer_.stop();
    holdTimer_.stop();
    if (waitCursor_) {
        QApplication::restoreOverrideCursor();
        waitCursor_ = false;
    }
    QDialog::done(result);
}

void TLOGO_FLASH::Carry(const TSplashFade::TAction& action) {
    if (action.Opacity >= 0) {
        SetShownWindowOpacity(*this, action.Opacity / 255.0);
    }
    if (action.StopSteps) {
        stepTimer_.stop();
    }
    if (action.StartHold) {
        holdTimer_.start();
    }
    if (action.StartSteps) {
        // Stopping the hold timer here means a click that ends the hold early cannot leave it to
        // fire again later.
        holdTimer_.stop();
        stepTimer_.start();
    }
    if (action.Close) {
        accept();
    }
}

void TLOGO_FLASH::StepTimerTick() {
    Carry(fade_.StepTick());
}

void TLOGO_FLASH::HoldTimerTick() {
    Carry(fade_.HoldTick());
}

void TLOGO_FLASH::mousePressEvent(QMouseEvent*) {
    Carry(fade_.Click());
}

void TLOGO_FLASH::mouseReleaseEvent(QMouseEvent*) {
    Carry(fade_.Click());
}

void TLOGO_FLASH::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}
