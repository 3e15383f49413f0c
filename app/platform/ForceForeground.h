// Bringing a window back to the user: restored when minimised, raised and activated. Main thread.
#pragma once

class QWidget;

// Returns whether the window is now the active window (a window manager may refuse to hand over
// the focus; the window is raised all the same).
bool ForceForeground(QWidget* window);
