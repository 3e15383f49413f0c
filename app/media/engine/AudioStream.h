// An audio stream that is decoded (or read from a PCM source), filtered (volume, duration,
// resampling to what the encoder takes, its frame size) and encoded. Worker thread.
#pragma once

#include "media/engine/FilterGraph.h"
#include "media/engine/OutputStream.h"

// The sample layout of a PCM source ("-f waveinput -ar -ac -sample_fmt").
struct RawAudioFormat {
    int sampleRate = 44100;
    int channels = 2;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_S16;
};

class AudioStream final : public OutputStream {
public:
    explicit AudioStream(const StreamSetup& setup) : OutputStream(setup), setup_(setup) {}
    // `raw` describes the samples of a PCM source; ignored for a decoded stream.
    bool Open(const RawAudioFormat& raw, std::string* error);
    bool Packet(const AVPacket* packet, std::string* error) override;
    bool RawFrame(AVFrame* frame, std::string* error) override;

private:
    bool Deliver(AVFrame* frame, std::string* error);
    bool Drain(std::string* error);
    bool Finish(std::string* error);
    bool OpenEncoder(const AVCodec* codec, std::string* error);

    StreamSetup setup_;
    CodecContextPtr decoder_; // none for a PCM source
    FilterGraph graph_;
    EncodedOutput encoder_;
    AVChannelLayout sourceLayout_{};
    int sourceRate_ = 0;
    AVSampleFormat sourceFormat_ = AV_SAMPLE_FMT_NONE;
    FramePtr frame_ = NewFrame();
    FramePtr filtered_ = NewFrame();
};
