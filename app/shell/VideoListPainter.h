// Drawing the video list into an off-screen bitmap of 435 × 408 pixels: the background, up to seven
// 81-pixel rows from the scroll position on (thumbnail, name, size, resolution, duration, the
// "More..." link and the state of the last run), then the shading. Needs a QGuiApplication for fonts; main
// thread.
#pragma once

#include <QFont>
#include <QImage>

#include "core/ListItem.h"

struct TListArtwork {
    QImage Background;  // the list's part of the window background, 435 × 408
    QImage NormalRow;   // 435 × 81
    QImage SelectedRow; // 435 × 81
    QImage Shading;     // 435 × 408 grey levels
};

// The artwork drawn by MainArtwork.h; `windowBackground` is the main window's whole background and
// `listTop` the list area's top in it.
TListArtwork MakeListArtwork(const QImage& windowBackground, int listTop);

// The font of the list's texts.
QFont VideoListFont();

// The list as it shows at scroll position `offset`. Returns a new image (RGB32) the caller owns.
QImage PaintVideoList(const TVideoList& videos, int offset, const TListArtwork& artwork);

// Multiplies every colour byte of `image` (RGB32) by the grey level of `shading` at the same pixel,
// div 256. Pixels outside `shading` stay as they are.
void ApplyShading(QImage& image, const QImage& shading);
