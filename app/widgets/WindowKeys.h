// The keyboard of windows built from picture buttons: a dialog's default button that Return and
// Enter press, Space for play and pause, and the arrow keys that nudge. Each key lives in the
// window it is added to (a child object of it) and leaves alone the keys a focused text box,
// check box or drop-down list uses itself. Main thread only.
#pragma once

#include <functional>

#include <QPoint>

class QDialog;
class QWidget;
class TZemButton;

// Clicks `button` as the mouse would: only while it is shown and enabled. True when it clicked.
bool PressButton(TZemButton& button);

// Return and Enter (also on the keypad) press `button` when the focused control has not used the
// key itself (a multi-line text box takes it as a new line); Escape stays the dialog's own.
void SetDefaultButton(QDialog& dialog, TZemButton& button);

// Space anywhere in `window` presses `pause` while it shows and `play` otherwise, except while a
// text box, a button, a check box or a drop-down list has the focus: those keep Space themselves.
void AddPlayPauseKey(QWidget& window, TZemButton& play, TZemButton& pause);

// The arrow keys while `target` has the focus call `nudge` with a step of one pixel, ten with
// Shift, in the arrow's direction (x to the right, y downwards).
void AddNudgeKeys(QWidget& target, std::function<void(QPoint step)> nudge);
