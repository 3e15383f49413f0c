// Picture-button strips drawn at run time: four cells side by side (normal, hover, pressed,
// disabled), the label drawn inside each cell. Window-free; needs a QGuiApplication for fonts.
// Main thread only. The caller owns the returned image.
#pragma once

#include <QImage>
#include <QString>

// A strip of 4 × cellWidth by cellHeight pixels (24-bit); an empty label draws a plain button.
QImage MakeButtonStrip(const QString& label, int cellWidth, int cellHeight);

// A square strip showing a small folder (the "choose a file" buttons beside path boxes).
QImage MakeFolderButtonStrip(int cellSize);
