// Where the program's windows appear: centred on the screen, centred over another window, or beside
// one.
// Window-free arithmetic on values (any thread); integer halves truncate.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// left = screen width div 2 − window width div 2, the same for the top (screen at its origin).
QPoint CentredOnScreen(const QRect& screen, const QSize& window);

// left = main left + main width div 2 − window width div 2, the same for the top.
QPoint CentredOver(const QRect& main, const QSize& window);

// Where a window opened from `owner` stands so that both can be seen: beside the owner (right,
// else left), top-aligned with it; when the screen has no room there, beside `keepClear` (the
// part of the owner that must stay visible, right, else below, else left); otherwise against the
// screen's right edge. Always kept on `screen` as far as its size allows.
QPoint BesideWindow(const QRect& screen, const QRect& owner, const QRect& keepClear, const QSize& window);
