#include "media/engine/KeyFramePictures.h"

#include <algorithm>
#include <iterator>

extern "C" {
#include <libavutil/imgutils.h>
}

namespace {

// Packets read after a seek before the key frame's own is given up (other streams come between).
constexpr int kPacketsToKeyFrame = 1000;

int64_t PictureBytes(const AVFrame* picture) {
    return std::max(av_image_get_buffer_size(static_cast<AVPixelFormat>(picture->format), picture->width,
                                             picture->height, 1),
                    0);
}

} // namespace

KeyFramePictures::KeyFramePictures(AVFormatContext* input, int streamIndex)
    : input_(input), stream_(input->streams[streamIndex]) {}

const AVFrame* KeyFramePictures::Near(int64_t timeUs, int64_t* pictureTimeUs) {
    const int64_t key = NearestKey(timeUs);
    if (key == AV_NOPTS_VALUE) {
        return nullptr;
    }
    for (auto kept = kept_.begin(); kept != kept_.end(); ++kept) {
        if (kept->key == key) {
            if (kept != kept_.begin()) {
                KeptPicture used = std::move(*kept);
                kept_.erase(kept);
                kept_.push_front(std::move(used));
            }
            *pictureTimeUs = kept_.front().timeUs;
            return kept_.front().picture.get();
        }
    }
    FramePtr picture = Decode(key);
    if (picture == nullptr) {
        return nullptr;
    }
    const int64_t timestamp = picture->best_effort_timestamp;
    const int64_t time =
        StreamTimeToUs(timestamp == AV_NOPTS_VALUE ? key : timestamp, stream_, FileStartUs(input_));
    Keep(key, time, std::move(picture));
    *pictureTimeUs = time;
    return kept_.front().picture.get();
}

int64_t KeyFramePictures::NearestKey(int64_t timeUs) const {
    if (avformat_index_get_entries_count(stream_) <= 0) {
        return AV_NOPTS_VALUE;
    }
    const int64_t wanted =
        av_rescale_q(timeUs + FileStartUs(input_), AV_TIME_BASE_Q, stream_->time_base) - ReorderDelay();
    // Without AVSEEK_FLAG_ANY only key frames count.
    const AVIndexEntry* before =
        avformat_index_get_entry_from_timestamp(stream_, wanted, AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* after = avformat_index_get_entry_from_timestamp(stream_, wanted, 0);
    if (before == nullptr || after == nullptr) {
        return before != nullptr ? before->timestamp : (after != nullptr ? after->timestamp : AV_NOPTS_VALUE);
    }
    return wanted - before->timestamp <= after->timestamp - wanted ? before->timestamp : after->timestamp;
}

int64_t KeyFramePictures::ReorderDelay() const {
    // The index holds decoding times, which run ahead of the shown times by the reordering delay
    // where pictures are reordered; the first picture is shown at the stream's start.
    const AVIndexEntry* first = avformat_index_get_entry(stream_, 0);
    if (first == nullptr || stream_->start_time == AV_NOPTS_VALUE) {
        return 0;
    }
    return std::max<int64_t>(stream_->start_time - first->timestamp, 0);
}

bool KeyFramePictures::OpenDecoderOnce() {
    if (decoder_ == nullptr && !decoderFailed_) {
        std::string error;
        decoder_ = OpenDecoder(stream_, &error, 1);
        decoderFailed_ = decoder_ == nullptr;
    }
    return decoder_ != nullptr;
}

FramePtr KeyFramePictures::Decode(int64_t key) {
    // Demuxers seek by shown time; one that lands on an earlier key frame is read on (reading costs
    // little, decoding much) up to the key frame's own packet.
    if (!OpenDecoderOnce() ||
        av_seek_frame(input_, stream_->index, key + ReorderDelay(), AVSEEK_FLAG_BACKWARD) < 0) {
        return nullptr;
    }
    bool sent = false;
    for (int read = 0; read < kPacketsToKeyFrame && !sent; ++read) {
        if (av_read_frame(input_, packet_.get()) < 0) {
            return nullptr;
        }
        const bool before = packet_->dts != AV_NOPTS_VALUE && packet_->dts < key;
        if (packet_->stream_index == stream_->index && !before) {
            sent = (packet_->flags & AV_PKT_FLAG_KEY) != 0 &&
                   avcodec_send_packet(decoder_.get(), packet_.get()) >= 0;
            if (!sent) {
                av_packet_unref(packet_.get());
                return nullptr; // the seek did not land on a key frame
            }
        }
        av_packet_unref(packet_.get());
    }
    if (!sent) {
        return nullptr;
    }
    // The one picture comes out at once when the decoder is told that nothing follows.
    avcodec_send_packet(decoder_.get(), nullptr);
    FramePtr picture = NewFrame();
    const bool decoded = avcodec_receive_frame(decoder_.get(), picture.get()) >= 0;
    avcodec_flush_buffers(decoder_.get()); // ready for the next key frame
    return decoded ? std::move(picture) : nullptr;
}

void KeyFramePictures::Keep(int64_t key, int64_t timeUs, FramePtr picture) {
    int64_t bytes = PictureBytes(picture.get());
    kept_.push_front({key, timeUs, std::move(picture)});
    for (auto kept = std::next(kept_.begin()); kept != kept_.end(); ++kept) {
        bytes += PictureBytes(kept->picture.get());
        if (bytes > kKeptBytes) {
            kept_.erase(kept, kept_.end());
            break;
        }
    }
}
