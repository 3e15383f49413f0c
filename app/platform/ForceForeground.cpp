/*
 * Restores a minimised window, then raises and activates it unless it is already active, reporting
 * whether activation took.
 */
#include "platform/ForceForeground.h"

#include <QWidget>

bool ForceForeground(QWidget* window) {
    if (window->isMinimized()) {
        window->showNormal();
    }
    if (window->isActiveWindow()) {
        return true;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window->isActiveWindow();
}
