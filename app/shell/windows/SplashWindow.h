// The splash window: a borderless 420 × 160 picture that fades in, holds for two seconds and fades
// out, then closes itself; a click skips the fade in or the hold. The start-up sequence creates it,
// centres it and shows it modally (exec) once. Main thread only.
#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>

#include "shell/windows/SplashFade.h"

class TLOGO_FLASH : public QDialog {
    Q_OBJECT
public:
    explicit TLOGO_FLASH(QWidget* parent = nullptr);

    const TSplashFade& Fade() const { return fade_; }
    // The timer handlers; public so that tests can step them.
    void StepTimerTick();
    void HoldTimerTick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Carry(const TSplashFade::TAction& action);

    QImage picture_;
    TSplashFade fade_;
    QTimer stepTimer_;
    QTimer holdTimer_;
    bool waitCursor_ = false;
};
