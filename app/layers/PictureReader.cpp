/*
 * Checks whether a path may be read as a picture and decodes its frames through Qt's QImageReader.
 * PictureFileProblem refuses system paths, first by name and then by file-system type, and
 * afterwards missing, non-regular and oversized files. TPictureReader::Read keeps the reader open
 * while requests move forwards or repeat the last frame, and re-opens the file otherwise. Each
 * decoded frame passes through SplitOverWhite, which turns it into colours over white plus a grey
 * alpha mask.
 */
#include "layers/PictureReader.h"

#include <algorithm>

#include <sys/vfs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "layers/GifDelay.h"

namespace {

// Opacity a over white: c·a/255 + 255·(255 − a)/255, rounded to nearest.
inline uint8_t OverWhite(int colour, int alpha) {
    // Worked numbers: with colour 0 and alpha 128, (0 + 32385 + 127) / 255 = 127. Alpha 255
    // returns the colour unchanged, and alpha 0 gives 255 (white).
    return static_cast<uint8_t>((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

// File systems that show the kernel's state rather than files, wherever they are mounted.
constexpr long kProcMagic = 0x9fa0;
constexpr long kSysMagic = 0x62656572;

// The path is taken by value so that leading "/.." steps can be trimmed from a local copy.
bool UnderSystemFolder(QString path) {
    // Above the root is the root: "/../dev" is "/dev".
    while (path.startsWith(QStringLiteral("/../")) || path == QStringLiteral("/..")) {
        path = path.mid(3);
    }
    for (const char* name : {"/proc", "/sys", "/dev"}) {
        const QString root = QString::fromLatin1(name);
        // A match must be exact or followed by a slash, so "/devices" or "/process" do not count
        // as /dev or /proc.
        if (path == root || path.startsWith(root + QLatin1Char('/'))) {
            return true;
        }
    }
    return false;
}

// A failed statfs, for example on a path that has gone, counts as not a kernel file system.
bool OnKernelFileSystem(const QString& path) {
    struct statfs info {};
    return statfs(QFile::encodeName(path).constData(), &info) == 0 &&
           (info.f_type == kProcMagic || info.f_type == kSysMagic);
}

int StoredGifDelay(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields 0, the same value as a file with no delay.
    return file.open(QIODevice::ReadOnly) ? FirstGifFrameDelay(file) : 0;
}

} // namespace

bool IsSystemPath(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // cleanPath removes ".." textually; the canonical path also catches links that lead into a
    // system folder, and it is empty when the file does not exist.
    return UnderSystemFolder(QDir::cleanPath(info.absoluteFilePath())) ||
           (!canonical.isEmpty() && UnderSystemFolder(canonical));
}

QString PictureFileProblem(const QString& path) {
    const QFileInfo info(path);
    // The system check runs before the existence check, so a system path is reported as such even
    // when it is missing.
    if (IsSystemPath(path) || (info.exists() && OnKernelFileSystem(path))) {
        return QStringLiteral("a system file, never read as a picture");
    }
    if (!info.exists()) {
        return QStringLiteral("not found");
    }
    if (!info.isFile()) {
        return QStringLiteral("not a regular file");
    }
    if (info.size() > kLargestPictureFile) {
        // With the 64 MiB limit this reads "larger than 64 MB".
        return QStringLiteral("larger than %1 MB").arg(kLargestPictureFile / (1024 * 1024));
    }
    return QString();
}

TPictureFrame SplitOverWhite(const QImage& image) {
    // After conversion each pixel is one QRgb whatever the source format; the picture is written
    // in B,G,R order at 3 bytes per pixel.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    TPictureFrame frame;
    frame.Picture.SetSize(argb.width(), argb.height());
    frame.Mask.SetSize(argb.width(), argb.height());
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uint8_t* picture = frame.Picture.Row(y);
        uint8_t* mask = frame.Mask.Row(y);
        for (int x = 0; x < argb.width(); ++x, picture += 3, mask += 3) {
            const int alpha = qAlpha(from[x]);
            picture[0] = OverWhite(qBlue(from[x]), alpha);
            picture[1] = OverWhite(qGreen(from[x]), alpha);
            picture[2] = OverWhite(qRed(from[x]), alpha);
            mask[0] = mask[1] = mask[2] = static_cast<uint8_t>(alpha);
        }
    }
    return frame;
}

bool TPictureReader::Open(const QString& path) {
    // All state is cleared before any check, so a failed Open leaves no reader behind and the next
    // Read opens the file again.
    reader_.reset();
    path_ = path;
    nextIndex_ = 0;
    current_ = QImage();
    if (!PictureFileProblem(path).isEmpty()) {
        return false;
    }
    reader_ = std::make_unique<QImageReader>(path);
    if (!reader_->canRead()) {
        reader_.reset();
        return false;
    }
    // At least 1, so a still picture counts as one frame and the clamp in Read always has a valid
    // range.
    frameCount_ = std::max(1, reader_->imageCount());
    // Formats other than GIF report their delay in milliseconds through the reader.
    delay_ = reader_->format() == "gif" ? StoredGifDelay(path) : std::max(0, reader_->nextImageDelay()) / 10;
    return true;
}

std::optional<TPictureFrame> TPictureReader::Read(const QString& path, int index) {
    // Example: after frames 0..2 have been decoded, nextIndex_ is 3; index 2 reuses current_,
    // index 5 decodes frames 3..5, and index 1 re-opens the file.
    const bool reusable = reader_ && path == path_ && index >= nextIndex_ - 1;
    if (!reusable && !Open(path)) {
        return std::nullopt;
    }
    // The clamp comes after Open because frameCount_ is only known once the file is open.
    index = std::clamp(index, 0, frameCount_ - 1);
    // Animated frames build on their predecessors, so they are decoded in order.
    while (nextIndex_ <= index) {
        QImage image = reader_->read();
        if (image.isNull()) {
            reader_.reset(); // start afresh next time
            return std::nullopt;
        }
        current_ = std::move(image);
        ++nextIndex_;
    }
    // When the index is the frame decoded last, the loop does not run and current_ is split again.
    TPictureFrame frame = SplitOverWhite(current_);
    frame.FrameCount = frameCount_;
    frame.Delay = delay_;
    return frame;
}
