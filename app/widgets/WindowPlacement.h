// Where the program's windows appear: centred on the screen, or centred over another window.
// Window-free arithmetic on values (any thread); integer halves truncate.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// left = screen width div 2 − window width div 2, the same for the top (screen at its origin).
QPoint CentredOnScreen(const QRect& screen, const QSize& window);

// left = main left + main width div 2 − window width div 2, the same for the top.
QPoint CentredOver(const QRect& main, const QSize& window);
