// Reading the gallery's pictures with bounded memory: a thumbnail decoded straight at its cell
// size, and the number of frames of a file. Window-free; main thread (it reads files
// synchronously). The caller owns the returned images.
#pragma once

#include <optional>

#include <QImage>
#include <QString>

// The picture at `path` composed over white and fitted into the gallery's 66 × 66 cell (its
// aspect ratio kept), as 32-bit RGB. Nothing when the file cannot be read as a picture, or
// declares a size beyond what the gallery decodes (see kLargestPicturePixels).
std::optional<QImage> ReadThumbnail(const QString& path);

// Pictures declaring more pixels than this are refused rather than decoded (a corrupt or
// hostile header could otherwise ask for gigabytes).
inline constexpr qint64 kLargestPicturePixels = 64LL * 1024 * 1024;

// The number of frames the file holds: 1 for a still picture, 0 when it is no readable picture.
int PictureFrameCount(const QString& path);
