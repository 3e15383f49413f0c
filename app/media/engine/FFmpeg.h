// The FFmpeg headers and small owners for their objects, shared by the engine's sources.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/eval.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>
#include <vector>

// The text of an FFmpeg error code, with the last error FFmpeg logged on this thread when there
// is one (it usually says more than the code: "Unknown encoder 'libfaac'").
std::string ErrorText(int error);
// The last message FFmpeg logged at error level on this thread; empty when none since the last
// ClearLoggedError().
std::string LoggedError();
void ClearLoggedError();
// Routes FFmpeg's log into the per-thread error record above and nowhere else. Idempotent.
void InstallLogCapture();

struct FormatInputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecContextFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FilterGraphFreer {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct SwsFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

using InputContextPtr = std::unique_ptr<AVFormatContext, FormatInputCloser>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphFreer>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFreer>;

inline FramePtr NewFrame() {
    return FramePtr(av_frame_alloc());
}
inline PacketPtr NewPacket() {
    return PacketPtr(av_packet_alloc());
}

// A picture of this size and pixel format with its own buffers; nullptr when memory runs out.
FramePtr NewPicture(int width, int height, int format);

// A new reference to a frame of this size and format from `pool` that nobody else is using,
// allocating one only while every pooled frame is still referenced (by an encoder or a filter).
// Saves clearing fresh memory for every picture.
FramePtr PooledFrame(std::vector<FramePtr>& pool, int width, int height, int format);

// A decoder for `stream`, opened with `threads` threads (0: as many as suit the machine); nullptr
// with `error` set on failure.
CodecContextPtr OpenDecoder(const AVStream* stream, std::string* error, int threads = 0);

// The index of the file's first stream of a kind, -1 when none; cover art of sound files does
// not count as video.
int FirstStreamOf(const AVFormatContext* format, AVMediaType type);

// Opens a file and reads its stream information; nullptr with `error` set on failure.
InputContextPtr OpenInputFile(const std::string& fileName, const std::string& formatName, std::string* error);

// Microseconds from the start of the file for a timestamp of `stream`.
int64_t StreamTimeToUs(int64_t timestamp, const AVStream* stream, int64_t fileStartUs);
// The file's start time in microseconds (0 when unknown).
int64_t FileStartUs(const AVFormatContext* format);
// Where the file says `stream` ends, in microseconds from the start of the file: the stream's own
// length where the file states it (in its index, or as Matroska's per-stream DURATION tag), else
// the file's. -1 when unknown or only estimated from the bit rate.
int64_t StatedStreamEndUs(const AVFormatContext* format, const AVStream* stream);
