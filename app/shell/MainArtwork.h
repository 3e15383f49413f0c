// The main window's artwork, drawn by code: the window background, the two row pictures of the
// video list and the shading laid over the list. Each call returns a new image the caller owns.
// Needs a QGuiApplication; main thread.
#pragma once

#include <QImage>
#include <QSize>

// The whole client area of the main window: a light body with a darker top and bottom bar.
QImage MainWindowBackground(QSize clientSize);

// One list row, 81 pixels high: the normal or the selected look.
QImage ListRowPicture(bool selected);

// The shading multiplied into the finished list bitmap (grey levels, 255 = unchanged): a soft
// darkening towards the edges.
QImage ListShading();
