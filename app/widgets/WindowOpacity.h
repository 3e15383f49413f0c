// Window opacity that reaches the screen when it is set. An X11 client's requests wait in its
// output buffer until something flushes it, and a window that only changes its opacity from a
// timer (a fade) gives Qt no reason to: the display would see no step until input arrives.
// Main thread only.
#pragma once

class QWidget;

// Sets the opacity (0 … 1) of `window`'s top-level window and sends the change to the display
// server at once.
void SetShownWindowOpacity(QWidget& window, double opacity);
