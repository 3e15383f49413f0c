// The decoder: probing a file and handing out its pictures one at a time (see TFFDecoder).
#pragma once

#include "media/MediaEngine.h"
#include "media/engine/FFmpeg.h"
#include "media/engine/KeyFramePictures.h"
#include "media/engine/Orientation.h"
#include "media/engine/PictureConverter.h"
#include "media/engine/ShownPictures.h"

class Decoder final : public TFFDecoder {
public:
    ~Decoder() override;

    bool Open(const QString& fileName, const QString& formatName) override;
    bool DecodeFrame() override;
    bool DecodeNextVideoFrame() override;
    bool Seek(int64_t timeUs) override;
    bool ShowKeyFrameNear(int64_t timeUs) override;
    void Close() override;

    QString ProbeReport() const override;
    bool IsSinglePicture() const override;
    TVideoStreamInfo FirstVideoStream() const override;
    TAudioStreamInfo FirstAudioStream() const override;
    int64_t FileDuration() const override;

    int64_t FrameTime() const override { return frameTime_; }
    bool EndOfStream() const override { return endOfStream_; }
    void SetOutputDepth(int bitsPerPixel) override { bytesPerPixel_ = bitsPerPixel == 32 ? 4 : 3; }
    bool CopyPicture(TFastBMP& target) override;

private:
    // Opens the file's input and video decoder; leaves the decoder as it was on failure.
    bool OpenFile(const QString& fileName, const QString& formatName);
    // Opens the same file again, positioned at its start, still looking for the seek target.
    bool Reopen();
    // Forgets decoded state; pictures before `target` (µs) are skipped from here on.
    void RestartDecoding(int64_t target);
    // Decodes until a picture comes out; false at the end of the stream.
    bool DecodeVideoFrame();
    // The next picture to show (the first at or after a seek's target); false when none comes.
    bool DecodeShownPicture();
    const AVStream* Stream(int index) const { return index < 0 ? nullptr : input_->streams[index]; }

    QString fileName_;
    QString formatName_;
    InputContextPtr input_;
    int videoStream_ = -1;
    int audioStream_ = -1;
    CodecContextPtr videoDecoder_;
    PacketPtr packet_ = NewPacket();
    FramePtr frame_ = NewFrame();
    FramePtr picture_ = NewFrame(); // the current picture, empty while there is none
    PictureConverter converter_;
    Orientation orientation_;                     // how the stream's pictures are shown
    std::unique_ptr<ShownPictures> shown_;        // the pictures as viewers see them
    std::unique_ptr<KeyFramePictures> keyFrames_; // of the open file only
    int64_t frameTime_ = -1;
    int64_t seekTarget_ = -1; // pictures before this time are skipped after a seek
    bool endOfStream_ = false;
    bool draining_ = false;
    bool decodedOnce_ = false;   // a picture came out of this file since it was opened
    bool mayReopen_ = false;     // a seek the demuxer accepted has not yet given a picture
    bool afterKeyFrame_ = false; // the current picture came from keyFrames_: decoding goes on after it
    int bytesPerPixel_ = 3;
};
