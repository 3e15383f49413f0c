// Small pictures for the gallery's tests: solid PNGs, animated GIFs with chosen control blocks,
// and files that are no pictures at all. Main thread.
#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// A PNG of `size` filled with `colour` (which may be transparent). False when it cannot be written.
bool WriteSolidPng(const QString& path, QSize size, QColor colour);

// Writes `bytes` as the whole file.
bool WriteBytes(const QString& path, const QByteArray& bytes);

// One frame of a test GIF: the colour it covers the picture with (red, green or blue; nothing for
// fully transparent) and its control block (nothing for none, else the disposal method).
struct TTestGifFrame {
    std::optional<QRgb> Colour;
    std::optional<int> Disposal = 1;
};

// A GIF of `size` with the given frames.
bool WriteTestGif(const QString& path, QSize size, const std::vector<TTestGifFrame>& frames);

// The colour of the cell's centre pixel, for reading which frame a tick showed.
QRgb CentreOf(const QImage& image);

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
