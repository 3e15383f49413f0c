/*
 * Copies one input stream into the muxer without decoding it. Open creates the output stream with
 * the input's codec parameters, timing and disposition, and picks the codec tag. Packet shifts
 * each packet by the input start, stops at the duration limit and writes the packet in the input's
 * time base. Along the way it tracks the latest packet end in microseconds.
 */
#include "media/engine/CopyStream.h"

#include <algorithm>

bool CopyStream::Open(uint32_t tag, std::string* error) {
    AVFormatContext* output = setup_.muxer->Context();
    stream_ = avformat_new_stream(output, nullptr);
    if (stream_ == nullptr || avcodec_parameters_copy(stream_->codecpar, setup_.input->codecpar) < 0) {
        *error = "out of memory";
        return false;
    }
    // Keep the source's codec tag only where the muxer maps it to the same codec.
    const AVCodecTag* const* tags = output->oformat->codec_tag;
    // A tag given by the caller always wins.
    if (tag != 0) {
        stream_->codecpar->codec_tag = tag;
    } else if (tags == nullptr ||
               av_codec_get_id(tags, stream_->codecpar->codec_tag) != stream_->codecpar->codec_id) {
        stream_->codecpar->codec_tag = 0;
    }
    stream_->time_base = setup_.input->time_base;
    stream_->sample_aspect_ratio = setup_.input->sample_aspect_ratio;
    stream_->avg_frame_rate = setup_.input->avg_frame_rate;
    stream_->r_frame_rate = setup_.input->r_frame_rate;
    stream_->disposition = setup_.input->disposition;
    // The aspect setting is a display ratio, turned into a pixel ratio by height ÷ width: 16/9 at
    // 720×576 gives 1.4222, which av_d2q with a limit of 255 makes 64/45.
    if (setup_.settings->aspect > 0 && stream_->codecpar->width > 0) {
        stream_->sample_aspect_ratio = stream_->codecpar->sample_aspect_ratio =
            av_d2q(setup_.settings->aspect * stream_->codecpar->height / stream_->codecpar->width, 255);
    }
    return true;
}

bool CopyStream::Packet(const AVPacket* packet, std::string* error) {
    // A null packet marks the end, and after it every further packet is dropped.
    if (finished_ || packet == nullptr) {
        finished_ = true;
        return true;
    }
    const AVRational timeBase = setup_.input->time_base;
    const int64_t start = av_rescale_q(setup_.inputStartUs, AV_TIME_BASE_Q, timeBase);
    const int64_t limit = setup_.settings->durationUs;
    // The limit is measured from the input start, so with a 10 s limit a packet at exactly 10 s is
    // dropped and ends the stream.
    if (limit >= 0 && packet->pts != AV_NOPTS_VALUE &&
        av_rescale_q(packet->pts - start, timeBase, AV_TIME_BASE_Q) >= limit) {
        finished_ = true;
        return true;
    }
    // Working on a reference in packet_ leaves the caller's packet unchanged.
    av_packet_ref(packet_.get(), packet);
    if (packet_->pts != AV_NOPTS_VALUE) {
        packet_->pts -= start;
        // A negative duration counts as 0 toward the end time.
        sourceEndUs_ =
            std::max(sourceEndUs_, av_rescale_q(packet_->pts + std::max<int64_t>(packet_->duration, 0),
                                                timeBase, AV_TIME_BASE_Q));
    }
    if (packet_->dts != AV_NOPTS_VALUE) {
        packet_->dts -= start;
    }
    packet_->stream_index = stream_->index;
    // The input's byte position means nothing in the output file.
    packet_->pos = -1;
    const bool written = setup_.muxer->Write(packet_.get(), timeBase, error);
    av_packet_unref(packet_.get());
    return written;
}
