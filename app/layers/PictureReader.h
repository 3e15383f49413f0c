// Decoding picture files for the picture layer: still pictures and the frames of animations
// (GIF and the other formats Qt reads with several frames), one frame at a time.
//
// A frame comes as two 24-bit working bitmaps of one size: its colours flattened over white and
// its alpha as a grey mask (255 opaque). The reader keeps the file open between calls so that an
// animation played forwards decodes each frame once; asking for an earlier frame re-opens it.
// A reader is used by one thread at a time (the thread that draws its layer).
//
// Only regular files of sensible size outside the system's own files are read: a path into /proc,
// /sys or /dev (some of whose files block on reading or never end) is refused, as is a file
// larger than kLargestPictureFile; Qt's image reader refuses pictures that would decode into
// more than its allocation limit.
#pragma once

#include <memory>
#include <optional>

#include <QImage>
#include <QImageReader>
#include <QString>

#include "core/FastBmp.h"

struct TPictureFrame {
    TFastBMP Picture;   // colours over white
    TFastBMP Mask;      // alpha as grey
    int FrameCount = 1; // frames in the file (1 for a still picture)
    int Delay = 0;      // the file's frame delay in hundredths of a second, as stored (0 if none)
};

inline constexpr qint64 kLargestPictureFile = 64 * 1024 * 1024;

// Whether `path`, or the file it leads to through links, lies under /proc, /sys or /dev.
bool IsSystemPath(const QString& path);

// Why the file at `path` is not read as a picture, or nothing when it may be: missing, a system
// file, not a regular file (a device or a pipe), or too large.
QString PictureFileProblem(const QString& path);

// Splits a decoded image into colours over white and a grey alpha mask.
TPictureFrame SplitOverWhite(const QImage& image);

class TPictureReader {
public:
    // Decodes frame `index` of the file at `path` (clamped to the file's frames). Returns nothing
    // when the file cannot be opened or that frame cannot be decoded.
    std::optional<TPictureFrame> Read(const QString& path, int index);

private:
    bool Open(const QString& path);

    std::unique_ptr<QImageReader> reader_;
    QString path_;
    int nextIndex_ = 0; // the frame the open reader decodes next
    int frameCount_ = 1;
    int delay_ = 0;
    QImage current_; // the frame decoded last, index nextIndex_ − 1
};
