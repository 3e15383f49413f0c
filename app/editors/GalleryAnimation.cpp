#include "editors/GalleryAnimation.h"

#include <QFile>
#include <QPainter>

#include "editors/GalleryPicture.h"
#include "editors/GalleryStrip.h"

bool TGalleryAnimation::Start(const QString& path) {
    Stop();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    frames_ = ReadGifFrameInfo(file);
    auto reader = std::make_unique<QImageReader>(path);
    const bool readable = reader->canRead(); // before the size, which moves some readers on
    const QSize size = reader->size();
    if (frames_.size() < 2 || !readable || size.isEmpty() ||
        static_cast<qint64>(size.width()) * size.height() > kLargestPicturePixels) {
        frames_.clear();
        return false;
    }
    path_ = path;
    reader_ = std::move(reader);
    work_ = QImage(size, QImage::Format_RGB32);
    work_.fill(Qt::white);
    current_ = 0;
    nextDecoded_ = 0;
    return true;
}

void TGalleryAnimation::Stop() {
    reader_.reset();
    frames_.clear();
    work_ = QImage();
    current_ = 0;
    nextDecoded_ = 0;
}

bool TGalleryAnimation::ReadFrame(int index, QImage& frame) {
    if (index < nextDecoded_) { // wrapped round: decode from the start again
        reader_ = std::make_unique<QImageReader>(path_);
        nextDecoded_ = 0;
    }
    while (nextDecoded_ <= index) {
        frame = reader_->read();
        if (frame.isNull()) {
            return false;
        }
        ++nextDecoded_;
    }
    return true;
}

std::optional<QImage> TGalleryAnimation::Tick() {
    if (!Running()) {
        return std::nullopt;
    }
    const TGifFrameInfo& info = frames_[current_];
    if (!info.HasControl) {
        current_ = 0;
        return std::nullopt;
    }
    // The decoder hands each frame already composed with what the earlier frames left, following
    // their disposal methods, so the work picture is simply that frame over white.
    work_.fill(Qt::white);
    QImage frame;
    if (!ReadFrame(current_, frame)) {
        Stop();
        return std::nullopt;
    }
    {
        QPainter painter(&work_);
        painter.drawImage(0, 0, frame);
    }
    current_ = (current_ + 1) % FrameCount();
    return work_.scaled(gallery::kCellSize, gallery::kCellSize, Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}
