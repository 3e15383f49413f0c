#include "widgets/WindowOpacity.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

void SetShownWindowOpacity(QWidget& window, double opacity) {
    window.setWindowOpacity(opacity);
    // Other platforms (offscreen, Wayland) apply the change without a flush of ours.
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_flush(x11->connection());
    }
}
