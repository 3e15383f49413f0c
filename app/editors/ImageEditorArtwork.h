// The image editor's built-in picture: what a new image layer shows until the user chooses one of
// their own. Drawn by code, from shapes only (no font), so it is the same on every machine. Any
// thread with a QGuiApplication; the caller owns the returned image.
#pragma once

#include <QImage>

// A translucent badge with a play emblem and three bars, 160 × 90, ARGB with anti-aliased edges
// on a transparent background.
QImage DefaultWatermarkPicture();
