// One stream of a task's output, fed from one stream of one of its inputs: copied, or decoded,
// filtered and encoded. Worker thread.
#pragma once

#include <string>

#include "media/engine/FFmpeg.h"
#include "media/engine/Muxer.h"
#include "media/engine/OutputSettings.h"
#include "media/engine/TaskControl.h"

// Where an output stream's data comes from and what it needs to set itself up.
struct StreamSetup {
    int inputIndex = 0;
    int streamIndex = 0;
    const AVFormatContext* inputFile = nullptr; // nullptr for a PCM source
    const AVStream* input = nullptr;            // nullptr for a PCM source
    int64_t inputStartUs = 0;
    const OutputSettings* settings = nullptr;
    std::string outputFileName;
    Muxer* muxer = nullptr;
    TaskControl* control = nullptr;
    int hookBytesPerPixel = 0; // 0: no per-frame hook
};

class OutputStream {
public:
    explicit OutputStream(const StreamSetup& setup)
        : inputIndex_(setup.inputIndex), streamIndex_(setup.streamIndex) {}
    virtual ~OutputStream() = default;

    int InputIndex() const { return inputIndex_; }
    int StreamIndex() const { return streamIndex_; }
    // No more data wanted (end of the input reached and flushed, or the duration limit reached).
    bool Finished() const { return finished_; }

    // A packet of the source stream; nullptr at the end of the input.
    virtual bool Packet(const AVPacket* packet, std::string* error) = 0;
    // Raw samples from a PCM source (streams that decode nothing); nullptr at the end.
    virtual bool RawFrame(AVFrame* frame, std::string* error);
    // Where the last picture or packet taken from the source stops showing, in microseconds from
    // the start of its input; negative while none was taken (or the stream does not keep count).
    virtual int64_t SourceEndUs() const { return -1; }

protected:
    // The packet (nullptr: end of input) through `decoder` into `deliver`, then, at the end of the
    // input, `finish`. What the decoding streams share.
    template <typename Deliver, typename Finish>
    bool DecodeThrough(AVCodecContext* decoder, AVFrame* frame, const AVPacket* packet, std::string* error,
                       Deliver deliver, Finish finish);

    bool finished_ = false;

private:
    int inputIndex_;
    int streamIndex_;
};

// An encoder and the output stream it writes into.
class EncodedOutput {
public:
    // `configure` has filled the context's stream parameters; this adds the shared settings,
    // opens the encoder with the named options and creates the muxer stream.
    bool Open(CodecContextPtr context, const OptionList& options, const std::string& strict, uint32_t tag,
              Muxer& muxer, std::string* error);
    // Encodes a frame (nullptr: drain) and writes the packets that come out.
    bool Send(AVFrame* frame, std::string* error);
    AVCodecContext* Context() const { return context_.get(); }

private:
    CodecContextPtr context_;
    AVStream* stream_ = nullptr;
    Muxer* muxer_ = nullptr;
    PacketPtr packet_ = NewPacket();
};

// The encoder named (or the muxer's default for `type`); nullptr with `error` set when missing.
const AVCodec* FindEncoder(const std::string& name, AVMediaType type, const Muxer& muxer,
                           const std::string& fileName, std::string* error);

// Sends a packet (nullptr: drain) to a decoder and calls `deliver` for each frame that comes out.
// Damaged packets are skipped like the converter does; returns false only when `deliver` fails.
template <typename Deliver>
bool DecodePacket(AVCodecContext* decoder, const AVPacket* packet, AVFrame* frame, Deliver deliver) {
    avcodec_send_packet(decoder, packet);
    while (avcodec_receive_frame(decoder, frame) >= 0) {
        const bool delivered = deliver(frame);
        av_frame_unref(frame);
        if (!delivered) {
            return false;
        }
    }
    return true;
}

template <typename Deliver, typename Finish>
bool OutputStream::DecodeThrough(AVCodecContext* decoder, AVFrame* frame, const AVPacket* packet,
                                 std::string* error, Deliver deliver, Finish finish) {
    if (finished_) {
        return true;
    }
    if (!DecodePacket(decoder, packet, frame, deliver)) {
        return error->empty(); // stopped early by the duration limit, or failed
    }
    return packet != nullptr || finish();
}
