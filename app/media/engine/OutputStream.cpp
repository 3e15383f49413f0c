#include "media/engine/OutputStream.h"

bool OutputStream::RawFrame(AVFrame*, std::string* error) {
    *error = "this stream takes no raw samples";
    return false;
}

const AVCodec* FindEncoder(const std::string& name, AVMediaType type, const Muxer& muxer,
                           const std::string& fileName, std::string* error) {
    const AVCodec* codec = nullptr;
    if (name.empty()) {
        const AVCodecID id =
            av_guess_codec(muxer.Context()->oformat, nullptr, fileName.c_str(), nullptr, type);
        codec = avcodec_find_encoder(id);
        if (codec == nullptr) {
            *error = std::string("no encoder for the ") + avcodec_get_name(id) + " codec of the " +
                     muxer.Context()->oformat->name + " format";
        }
    } else {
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
    if (muxer.NeedsGlobalHeader()) {
        context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (!strict.empty()) {
        av_opt_set(context_.get(), "strict", strict.c_str(), 0);
    }
    context_->codec_tag = tag;
    AVDictionary* dictionary = nullptr;
    for (const auto& [name, value] : options) {
        av_dict_set(&dictionary, name.c_str(), value.c_str(), 0);
    }
    ClearLoggedError();
    const int result = avcodec_open2(context_.get(), context_->codec, &dictionary);
    av_dict_free(&dictionary);
    if (result < 0) {
        *error = std::string("cannot open the ") + context_->codec->name + " encoder: " + ErrorText(result);
        return false;
    }
    stream_ = avformat_new_stream(muxer.Context(), nullptr);
    avcodec_parameters_from_context(stream_->codecpar, context_.get());
    stream_->time_base = context_->time_base;
    stream_->avg_frame_rate = context_->framerate;
    stream_->sample_aspect_ratio = context_->sample_aspect_ratio;
    return true;
}

bool EncodedOutput::Send(AVFrame* frame, std::string* error) {
    int result = avcodec_send_frame(context_.get(), frame);
    if (result < 0 && result != AVERROR_EOF) {
        *error = std::string("encoding with ") + context_->codec->name + " failed: " + ErrorText(result);
        return false;
    }
    while ((result = avcodec_receive_packet(context_.get(), packet_.get())) >= 0) {
        packet_->stream_index = stream_->index;
        if (!muxer_->Write(packet_.get(), context_->time_base, error)) {
            return false;
        }
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
        *error = std::string("encoding with ") + context_->codec->name + " failed: " + ErrorText(result);
        return false;
    }
    return true;
}
