#include "widgets/WindowOpacity.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

void SetShownWindowOpacity(QWidget& window, double opacity) {
    window.setWindowOpacity(opacity);
    // Other platforms (Wayland, offscreen) apply the change without a flush of ours; the offscreen
    // platform may offer the X11 interface without a connection behind it.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr) {
        xcb_flush(connection);
    }
}
