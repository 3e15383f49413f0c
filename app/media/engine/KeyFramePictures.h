// The pictures of a video's key frames, for a seek drag: the key frame nearest a time is found in
// the file's index and decoded alone, by a decoder of its own without frame threads (a frame-
// threaded decoder takes in several pictures before it gives out the first, and decoding up to an
// exact time costs a picture for every frame since the key frame). The last few are kept, so that
// dragging over the same stretch again decodes nothing.
//
// One per opened file: the decoder makes a new one whenever it opens a file, so no picture of
// another file is ever shown. Same thread as the decoder that owns it.
#pragma once

#include <cstdint>
#include <deque>

#include "media/engine/FFmpeg.h"

class KeyFramePictures {
public:
    // `input` and its video stream `streamIndex` are borrowed and outlive this object.
    KeyFramePictures(AVFormatContext* input, int streamIndex);

    // The picture of the key frame nearest `timeUs` (µs from the start of the file), and its time
    // in `pictureTimeUs`. nullptr when the file has no index of its key frames or that picture does
    // not decode. It may move the input's read position: the caller seeks before it reads the
    // file again. The picture stays valid until the next call.
    const AVFrame* Near(int64_t timeUs, int64_t* pictureTimeUs);

private:
    struct KeptPicture {
        int64_t key;    // the key frame's index timestamp
        int64_t timeUs; // the picture's time
        FramePtr picture;
    };

    // The index timestamp of the key frame nearest `timeUs`; AV_NOPTS_VALUE when none is indexed.
    int64_t NearestKey(int64_t timeUs) const;
    // How far the index's decoding times run ahead of the shown times, in stream time.
    int64_t ReorderDelay() const;
    // Decodes the picture of the key frame at `key`; nullptr when it cannot.
    FramePtr Decode(int64_t key);
    bool OpenDecoderOnce();
    void Keep(int64_t key, int64_t timeUs, FramePtr picture);

    // What the kept pictures may take together; the newest is kept whatever its size.
    static constexpr int64_t kKeptBytes = 64 << 20;

    AVFormatContext* input_;
    AVStream* stream_;
    CodecContextPtr decoder_; // opened on first use
    bool decoderFailed_ = false;
    PacketPtr packet_ = NewPacket();
    std::deque<KeptPicture> kept_; // most recently used first
};
