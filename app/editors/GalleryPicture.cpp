#include "editors/GalleryPicture.h"

#include <QImageReader>
#include <QPainter>

#include "editors/GalleryStrip.h"

namespace {

bool DeclaresAcceptableSize(const QSize& size) {
    return size.isValid() && !size.isEmpty() &&
           static_cast<qint64>(size.width()) * size.height() <= kLargestPicturePixels;
}

} // namespace

std::optional<QImage> ReadThumbnail(const QString& path) {
    QImageReader reader(path);
    // Asked before the size: some readers (icons) answer it only at the start of the file.
    if (!reader.canRead()) {
        return std::nullopt;
    }
    const QSize declared = reader.size();
    if (!DeclaresAcceptableSize(declared)) {
        return std::nullopt;
    }
    const QRect place = gallery::ThumbnailPlace(declared);
    // Decoders that can scale while decoding (JPEG) then never hold the full picture.
    reader.setScaledSize(place.size());
    reader.setQuality(100); // smooth scaling where the reader scales itself
    const QImage picture = reader.read();
    if (picture.isNull()) {
        return std::nullopt;
    }
    QImage thumbnail(place.size(), QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), place.size()), picture);
    return thumbnail;
}

int PictureFrameCount(const QString& path) {
    QImageReader reader(path);
    if (!reader.canRead()) {
        return 0;
    }
    const int count = reader.imageCount();
    return count > 0 ? count : 1;
}
