/*
 * Manages one output format context from start to end. Create allocates it for the chosen format
 * and stores the file name, format options and preload. Start opens the file unless the format
 * writes none, then writes the header. Write rescales each packet to its stream's time base and
 * interleaves it. Finish writes the trailer and closes the file. The started_ and finished_ flags
 * make the destructor write a trailer only for a started, unfinished run, and make Finish act only
 * once.
 */
#include "media/engine/Muxer.h"

#include <cstring>

namespace {

// The MP4 and QuickTime muxers, which can write their index (moov) ahead of the media (mdat).
bool MovesIndexFirst(const AVOutputFormat* format) {
    // Only an exact match on these three short names gets faststart.
    for (const char* name : {"mp4", "mov", "ipod"}) {
        if (std::strcmp(format->name, name) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

Muxer::~Muxer() {
    if (context_ != nullptr) {
        // A run dropped before Finish still gets its trailer so that what was written stays
        // readable; the result is ignored here.
        if (started_ && !finished_) {
            av_write_trailer(context_);
        }
        Close();
        avformat_free_context(context_);
    }
}

int Muxer::Close() {
    // There is nothing to close when the format is AVFMT_NOFILE (Start never opened pb), when
    // avio_open failed, or after an earlier close (avio_closep nulls pb).
    if ((context_->oformat->flags & AVFMT_NOFILE) != 0 || context_->pb == nullptr) {
        return 0;
    }
    return avio_closep(&context_->pb);
}

bool Muxer::Create(const std::string& fileName, const OutputSettings& settings, std::string* error) {
    const int result = avformat_alloc_output_context2(&context_, OutputFormatFor(settings, fileName), nullptr,
                                                      fileName.c_str());
    if (result < 0 || context_ == nullptr) {
        *error = "cannot create the output " + fileName + ": " + ErrorText(result);
        return false;
    }
    fileName_ = fileName;
    formatOptions_ = settings.formatOptions;
    preload_ = settings.muxPreload;
    // The converter's default interleaving delay.
    context_->max_delay = static_cast<int>(0.7 * AV_TIME_BASE);
    return true;
}

bool Muxer::Start(std::string* error) {
    if ((context_->oformat->flags & AVFMT_NOFILE) == 0) {
        const int opened = avio_open(&context_->pb, fileName_.c_str(), AVIO_FLAG_WRITE);
        if (opened < 0) {
            *error = "cannot write " + fileName_ + ": " + ErrorText(opened);
            return false;
        }
    }
    AVDictionary* options = nullptr;
    if (MovesIndexFirst(context_->oformat)) {
        // The index before the pictures, so that a browser or a phone plays while it downloads.
        av_dict_set(&options, "movflags", "+faststart", 0);
    }
    // These are set after faststart, so a movflags entry in the settings replaces it instead of
    // adding to it.
    for (const auto& [name, value] : formatOptions_) {
        av_dict_set(&options, name.c_str(), value.c_str(), 0);
    }
    if (preload_ > 0) {
        // Seconds are converted to microseconds, so a preload of 0.5 becomes 500000.
        av_dict_set_int(&options, "preload", static_cast<int64_t>(preload_ * AV_TIME_BASE), 0);
    }
    const int result = avformat_write_header(context_, &options);
    // This frees whatever the header left unconsumed, so options the muxer did not recognise are
    // dropped without an error.
    av_dict_free(&options);
    if (result < 0) {
        *error = "cannot start the output " + fileName_ + ": " + ErrorText(result);
        return false;
    }
    started_ = true;
    return true;
}

bool Muxer::Write(AVPacket* packet, AVRational timeBase, std::string* error) {
    const AVStream* stream = context_->streams[packet->stream_index];
    // From here on the packet's times are in the stream's own base, which Start may have changed.
    av_packet_rescale_ts(packet, timeBase, stream->time_base);
    if (packet->pts != AV_NOPTS_VALUE) {
        // This is the end of the furthest packet, pts + duration in µs, so a reordered packet
        // never pulls progress back and packets without pts leave it as it is.
        writtenUs_ = std::max(
            writtenUs_, av_rescale_q(packet->pts + packet->duration, stream->time_base, AV_TIME_BASE_Q));
    }
    // The packet is counted before the write, so a packet that fails is counted too.
    ++packetsWritten_;
    const int result = av_interleaved_write_frame(context_, packet);
    if (result < 0) {
        *error = "cannot write to " + fileName_ + ": " + ErrorText(result);
        return false;
    }
    return true;
}

bool Muxer::Finish(std::string* error) {
    if (!started_ || finished_) {
        return true;
    }
    // This is set before the trailer, so neither a second Finish nor the destructor writes the
    // trailer again, even when this attempt fails.
    finished_ = true;
    // The trailer's result covers its own writes and the flush after it.
    const int trailer = av_write_trailer(context_);
    const int closed = Close();
    // A trailer error wins, and a close error is reported only when the trailer succeeded.
    const int result = trailer < 0 ? trailer : closed;
    if (result < 0) {
        *error = "cannot finish " + fileName_ + ": " + ErrorText(result);
        return false;
    }
    return true;
}
