/*
 * Finds encoders and runs the encode-and-write half of an output stream. FindEncoder picks the
 * encoder a stream opens, trying a fixed list when the build has no encoder for the muxer's
 * default codec. EncodedOutput::Open takes a codec context its caller has configured, opens the
 * encoder and adds the matching muxer stream. After that, Send pushes frames through the encoder
 * into the muxer, and a nullptr frame drains it. Send relies on the stream and muxer that Open
 * records, so Open must succeed first.
 */
#include "media/engine/OutputStream.h"

#include <vector>

// Default for streams fed by packets; only streams that override this accept PCM samples.
bool OutputStream::RawFrame(AVFrame*, std::string* error) {
    *error = "this stream takes no raw samples";
    return false;
}

namespace {

// Encoders tried, in this order, when this FFmpeg build has none for a format's default codec (the
// 3GP format's AMR sound, for example): the first one the format can store is used.
const AVCodec* FallbackEncoder(const AVOutputFormat* format, AVMediaType type) {
    // Order is preference: the first encoder present in the build that the format can store wins.
    const std::vector<const char*> names = type == AVMEDIA_TYPE_VIDEO
                                               ? std::vector<const char*>{"libx264", "mpeg4", "h263"}
                                               : std::vector<const char*>{"aac", "libmp3lame", "ac3", "mp2"};
    for (const char* name : names) {
        const AVCodec* codec = avcodec_find_encoder_by_name(name);
        // Only a definite 1 counts, so formats that cannot say whether they store a codec get no
        // fallback.
        if (codec != nullptr && avformat_query_codec(format, codec->id, FF_COMPLIANCE_NORMAL) == 1) {
            return codec;
        }
    }
    return nullptr;
}

} // namespace

const AVCodec* FindEncoder(const std::string& name, AVMediaType type, const Muxer& muxer,
                           const std::string& fileName, std::string* error) {
    const AVOutputFormat* format = muxer.Context()->oformat;
    const AVCodec* codec = nullptr;
    if (name.empty()) {
        // When the guess yields AV_CODEC_ID_NONE, no encoder is found, so the fallback list is
        // tried.
        const AVCodecID id = av_guess_codec(format, nullptr, fileName.c_str(), nullptr, type);
        codec = avcodec_find_encoder(id);
        codec = codec != nullptr ? codec : FallbackEncoder(format, type);
        if (codec == nullptr) {
            *error = std::string("no encoder for the ") + avcodec_get_name(id) + " codec of the " +
                     format->name + " format";
        }
    } else {
        // A named encoder is not checked against the stream type or muxer here.
        codec = avcodec_find_encoder_by_name(name.c_str());
        if (codec == nullptr) {
            *error = "Unknown encoder '" + name + "'";
        }
    }
    return codec;
}

bool EncodedOutput::Open(CodecContextPtr context, const OptionList& options, const std::string& strict,
                         uint32_t tag, Muxer& muxer, std::string* error) {
    context_ = std::move(context);
    muxer_ = &muxer;
    // Must be set before avcodec_open2 so the encoder puts its headers in extradata, which the
    // muxer stream copies below.
    if (muxer.NeedsGlobalHeader()) {
        context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (!strict.empty()) {
        av_opt_set(context_.get(), "strict", strict.c_str(), 0);
    }
    // 0 leaves the fourcc to the muxer.
    context_->codec_tag = tag;
    AVDictionary* dictionary = nullptr;
    for (const auto& [name, value] : options) {
        av_dict_set(&dictionary, name.c_str(), value.c_str(), 0);
    }
    ClearLoggedError();
    // A failed open clears the context's codec, so keep its name for the message.
    const std::string codecName = context_->codec->name;
    // The encoder removes the entries it uses from the dictionary; the leftovers are freed without
    // being reported.
    const int result = avcodec_open2(context_.get(), context_->codec, &dictionary);
    av_dict_free(&dictionary);
    if (result < 0) {
        *error = "cannot open the " + codecName + " encoder: " + ErrorText(result);
        return false;
    }
    // The stream is added only after a successful open, so codecpar picks up the opened encoder's
    // parameters and extradata.
    stream_ = avformat_new_stream(muxer.Context(), nullptr);
    avcodec_parameters_from_context(stream_->codecpar, context_.get());
    stream_->time_base = context_->time_base;
    stream_->avg_frame_rate = context_->framerate;
    stream_->sample_aspect_ratio = context_->sample_aspect_ratio;
    return true;
}

bool EncodedOutput::Send(AVFrame* frame, std::string* error) {
    // AVERROR_EOF is accepted so that a second drain does no harm.
    int result = avcodec_send_frame(context_.get(), frame);
    if (result < 0 && result != AVERROR_EOF) {
        *error = std::string("encoding with ") + context_->codec->name + " failed: " + ErrorText(result);
        return false;
    }
    // Takes every packet ready now. Each is tagged with this stream and written in the encoder's
    // time base.
    while ((result = avcodec_receive_packet(context_.get(), packet_.get())) >= 0) {
        packet_->stream_index = stream_->index;
        if (!muxer_->Write(packet_.get(), context_->time_base, error)) {
            return false;
        }
    }
    // EAGAIN means the encoder needs more input, and EOF means it is fully drained; both are
    // success.
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
        *error = std::string("encoding with ") + context_->codec->name + " failed: " + ErrorText(result);
        return false;
    }
    return true;
}
