// The animation of the selected GIF inside its gallery cell, one frame per tick whatever delays
// the file stores. Frames are decoded one at a time as they are shown (a file with hundreds of
// frames never sits in memory whole) and composed as the file's disposal methods say; a frame
// without a graphic control block sends the animation back to its first frame. Window-free;
// main thread.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QImageReader>
#include <QString>

#include "editors/GifFrameInfo.h"

class TGalleryAnimation {
public:
    // Starts over with the file at `path`: the work picture takes the file's size and turns white,
    // the next frame is frame 0. False (and stopped) when the file is no readable animation or its
    // picture is larger than the gallery decodes.
    bool Start(const QString& path);
    void Stop();
    bool Running() const { return reader_ != nullptr; }

    // One tick: the picture to put into the selected cell (66 × 66, stretched), or nothing when
    // this tick shows no new frame. A frame that cannot be decoded stops the animation.
    std::optional<QImage> Tick();

    int CurrentFrame() const { return current_; }
    int FrameCount() const { return static_cast<int>(frames_.size()); }

private:
    bool ReadFrame(int index, QImage& frame);

    QString path_;
    std::unique_ptr<QImageReader> reader_;
    std::vector<TGifFrameInfo> frames_;
    int current_ = 0;
    int nextDecoded_ = 0; // the frame the reader decodes next
    QImage work_;
};
