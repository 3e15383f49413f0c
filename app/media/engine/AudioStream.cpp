/*
 * Sets up and runs one encoded output audio stream. Open takes the source's layout, rate and
 * sample format either from a decoder on the input stream or from a RawAudioFormat, then finds an
 * encoder and opens it with values that encoder lists as supported. A filter chain built as text
 * applies volume, duration trim, resampling and format conversion to exactly what the opened
 * encoder takes. Frames go from Packet or RawFrame through Deliver into the graph, and Drain moves
 * filtered frames to the encoder. Finish flushes graph and encoder, and finished_ makes the flush
 * happen once.
 */
#include "media/engine/AudioStream.h"

#include <climits>
#include <cstdlib>

namespace {

std::string LayoutText(const AVChannelLayout& layout) {
    // Longer descriptions are cut to fit the 128-byte buffer.
    char text[128] = {};
    av_channel_layout_describe(&layout, text, sizeof text);
    return text;
}

// The rate the encoder supports that is nearest to `wanted`.
int SupportedRate(const AVCodec* codec, int wanted) {
    // A null list means the encoder takes any rate, so the wanted one is kept.
    if (codec->supported_samplerates == nullptr) {
        return wanted;
    }
    int best = codec->supported_samplerates[0];
    for (const int* rate = codec->supported_samplerates; *rate != 0; ++rate) {
        // Strict less-than keeps the earlier entry on a tie: with 44100 and 48000 listed and 46050
        // wanted, both are 1950 away, so 44100 wins.
        if (std::abs(*rate - wanted) < std::abs(best - wanted)) {
            best = *rate;
        }
    }
    return best;
}

// A layout of `channels` the encoder supports (the default layout for that count when it can).
AVChannelLayout SupportedLayout(const AVCodec* codec, int channels) {
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    if (codec->ch_layouts == nullptr) {
        return layout;
    }
    const AVChannelLayout* fallback = &codec->ch_layouts[0];
    // The list ends at an entry with zero channels. An exact match with the default layout wins;
    // otherwise the last listed layout with the wanted count is used; failing both, the first
    // listed layout, whatever its channel count.
    for (const AVChannelLayout* candidate = codec->ch_layouts; candidate->nb_channels != 0; ++candidate) {
        if (av_channel_layout_compare(candidate, &layout) == 0) {
            return layout;
        }
        if (candidate->nb_channels == channels) {
            fallback = candidate;
        }
    }
    av_channel_layout_copy(&layout, fallback);
    return layout;
}

AVSampleFormat SupportedFormat(const AVCodec* codec, AVSampleFormat wanted) {
    if (codec->sample_fmts == nullptr) {
        return wanted;
    }
    for (const AVSampleFormat* format = codec->sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
        if (*format == wanted) {
            return wanted;
        }
    }
    // When the wanted format is not listed, the encoder's first format is used and the chain's
    // aformat converts to it.
    return codec->sample_fmts[0];
}

} // namespace

bool AudioStream::Open(const RawAudioFormat& raw, std::string* error) {
    if (setup_.input != nullptr) {
        decoder_ = OpenDecoder(setup_.input, error);
        if (decoder_ == nullptr) {
            return false;
        }
        av_channel_layout_copy(&sourceLayout_, &decoder_->ch_layout);
        // A layout of unknown order is replaced by the default one for its channel count, so the
        // chain's source description names a real layout.
        if (sourceLayout_.order == AV_CHANNEL_ORDER_UNSPEC) {
            av_channel_layout_default(&sourceLayout_, sourceLayout_.nb_channels);
        }
        sourceRate_ = decoder_->sample_rate;
        sourceFormat_ = decoder_->sample_fmt;
    } else {
        av_channel_layout_default(&sourceLayout_, raw.channels);
        sourceRate_ = raw.sampleRate;
        sourceFormat_ = raw.sampleFormat;
    }
    const AVCodec* codec = FindEncoder(setup_.settings->audioCodec, AVMEDIA_TYPE_AUDIO, *setup_.muxer,
                                       setup_.outputFileName, error);
    return codec != nullptr && OpenEncoder(codec, error);
}

bool AudioStream::OpenEncoder(const AVCodec* codec, std::string* error) {
    const OutputSettings& settings = *setup_.settings;
    CodecContextPtr context(avcodec_alloc_context3(codec));
    context->sample_fmt = SupportedFormat(codec, sourceFormat_);
    // A sample rate or channel count of 0 or less in the settings keeps the source's.
    context->sample_rate = SupportedRate(codec, settings.sampleRate > 0 ? settings.sampleRate : sourceRate_);
    const AVChannelLayout layout =
        SupportedLayout(codec, settings.channels > 0 ? settings.channels : sourceLayout_.nb_channels);
    av_channel_layout_copy(&context->ch_layout, &layout);
    // A time base of one sample makes pts count samples.
    context->time_base = AVRational{1, context->sample_rate};
    context->bit_rate = settings.audioBitRate;
    context->thread_count = settings.threads;
    if (!encoder_.Open(std::move(context), settings.audioOptions, settings.audioStrict, settings.audioTag,
                       *setup_.muxer, error)) {
        return false;
    }
    const AVCodecContext* encoder = encoder_.Context();
    std::string chain;
    // Volume is in 256ths: 256 leaves the samples alone, 128 gives "volume=128/256", half the
    // amplitude.
    if (settings.volume != 256) {
        chain += "volume=" + std::to_string(settings.volume) + "/256,";
    }
    if (settings.durationUs >= 0) {
        // For example, a durationUs of 5000000 gives "atrim=duration=5000000us".
        chain += "atrim=duration=" + std::to_string(settings.durationUs) + "us,";
    }
    // The target values are read back from the opened encoder context, not from the values
    // requested above.
    chain += "aresample=" + std::to_string(encoder->sample_rate) +
             ",aformat=sample_fmts=" + av_get_sample_fmt_name(encoder->sample_fmt) +
             ":sample_rates=" + std::to_string(encoder->sample_rate) +
             ":channel_layouts=" + LayoutText(encoder->ch_layout);
    // The source's time base of 1/sourceRate matches the sample-count pts that Deliver gives
    // decoded frames.
    const std::string source = "time_base=1/" + std::to_string(sourceRate_) +
                               ":sample_rate=" + std::to_string(sourceRate_) +
                               ":sample_fmt=" + av_get_sample_fmt_name(sourceFormat_) +
                               ":channel_layout=" + LayoutText(sourceLayout_);
    // Encoders without variable frame size get frames of exactly their frame_size; 0 is passed for
    // the others.
    const bool fixedSize = (encoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) == 0;
    return graph_.Build(false, source, chain, fixedSize ? encoder->frame_size : 0, error);
}

bool AudioStream::Packet(const AVPacket* packet, std::string* error) {
    return DecodeThrough(
        decoder_.get(), frame_.get(), packet, error,
        [this, error](AVFrame* frame) { return Deliver(frame, error); },
        [this, error] { return Finish(error); });
}

bool AudioStream::RawFrame(AVFrame* frame, std::string* error) {
    if (finished_) {
        return true;
    }
    if (frame == nullptr) {
        return Finish(error);
    }
    // A false Deliver with no error text means the chain has ended normally, which counts as
    // success.
    return Deliver(frame, error) || error->empty();
}

bool AudioStream::Deliver(AVFrame* frame, std::string* error) {
    if (decoder_ != nullptr) {
        const AVRational timeBase = setup_.input->time_base;
        // Pts is made relative to inputStartUs and rescaled to samples: with a time base of 1/1000
        // and a start of 2 s, a timestamp of 2500 becomes 500 ms, which is 24000 at 48000 Hz.
        const int64_t start = av_rescale_q(setup_.inputStartUs, AV_TIME_BASE_Q, timeBase);
        frame->pts =
            frame->best_effort_timestamp == AV_NOPTS_VALUE
                ? AV_NOPTS_VALUE
                : av_rescale_q(frame->best_effort_timestamp - start, timeBase, AVRational{1, sourceRate_});
    }
    if (!graph_.Push(frame, error)) {
        if (error->empty()) {
            Finish(error); // the chain takes no more: the duration limit is reached
        }
        return false;
    }
    return Drain(error);
}

// Encodes what the chain has ready; false when it has ended (then the stream is finished).
bool AudioStream::Drain(std::string* error) {
    int pulled = 0;
    // Pull's results are treated as 1 for a frame, 0 for needing more input and -1 for the end of
    // the chain.
    while ((pulled = graph_.Pull(filtered_.get(), error)) == 1) {
        const bool encoded = encoder_.Send(filtered_.get(), error);
        // Unreferencing lets filtered_ be reused by the next Pull.
        av_frame_unref(filtered_.get());
        if (!encoded) {
            return false;
        }
    }
    // At the chain's end, a null frame flushes the encoder once, and finished_ stops a second
    // flush.
    if (pulled == -1 && !finished_) {
        finished_ = true;
        encoder_.Send(nullptr, error);
        return false;
    }
    return pulled == 0;
}

bool AudioStream::Finish(std::string* error) {
    if (finished_) {
        return true;
    }
    // A null push marks the end of input, and Drain then pulls the rest. If Drain reached the
    // chain's end, it has already flushed the encoder and set finished_.
    graph_.Push(nullptr, error);
    Drain(error);
    if (!finished_) {
        finished_ = true;
        // The chain did not report its end, so the encoder is flushed here.
        return encoder_.Send(nullptr, error) && error->empty();
    }
    return error->empty();
}
