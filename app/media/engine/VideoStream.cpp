/*
 * Takes one source video stream from its packets to the encoder. Decoded pictures are turned
 * upright and brought to SDR by ShownPictures. Where a hook is attached, each picture goes to a
 * drawing stage that works one picture behind. Pictures then pass through a filter graph, which
 * exists only when FilterChain returns something, and are encoded. Open must run before Packet,
 * and an end-of-input null packet leads to Finish and then Close, which flush the graph and the
 * encoder once, guarded by finished_. sourceEnd_ follows where the last decoded picture stops
 * showing, and SourceEndUs gives it in microseconds for the short-source check.
 */
#include "media/engine/VideoStream.h"

#include <cstdio>

#include "media/engine/OutputColours.h"
#include "media/engine/PixelFormatChoice.h"

namespace {

// Builds the argument string for the graph's buffer source. An unknown aspect such as 0/0 becomes
// "pixel_aspect=0/1", because the numerator is clamped to at least 0 and the denominator to at
// least 1.
std::string SourceArguments(int width, int height, AVPixelFormat format, AVRational timeBase,
                            AVRational aspect, AVRational rate) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d:frame_rate=%d/%d", width,
                  height, format, timeBase.num, timeBase.den, std::max(aspect.num, 0),
                  std::max(aspect.den, 1), rate.num, rate.den);
    return text;
}

// Appending "fps=25/1" to an empty chain gives "fps=25/1"; appending "trim=…" next gives
// "fps=25/1,trim=…". An empty filter changes nothing.
void AppendFilter(std::string& chain, const std::string& filter) {
    if (!filter.empty()) {
        chain += (chain.empty() ? "" : ",") + filter;
    }
}

} // namespace

// The user's filters come first, then colour conversion and scaling, fps, trim, and last the
// output pixel format.
std::string VideoStream::FilterChain(AVPixelFormat target) const {
    const OutputSettings& settings = *setup_.settings;
    std::string chain = settings.videoFilters;
    const bool resize = settings.width > 0 && settings.height > 0;
    // A conversion is needed when the target format differs, when the colour coding differs, or
    // when only one side is RGB.
    const bool convert = target != sourceFormat_ || !sourceColours_.SameCoding(outputColours_) ||
                         IsRgbFormat(sourceFormat_) != IsRgbFormat(target);
    if (resize || convert) {
        // The output's matrix and range said in full, so that no step falls back on the
        // scaler's BT.601 default; the pictures' own come from their tags.
        AppendFilter(chain, ColourConversion(outputColours_, settings.width, settings.height));
    }
    if (settings.frameRate.num > 0) {
        // frameRate_ equals the requested rate whenever one is set.
        AppendFilter(chain, "fps=" + std::to_string(frameRate_.num) + "/" + std::to_string(frameRate_.den));
    }
    if (settings.durationUs >= 0) {
        // The limit is given in microseconds, so a limit of 5000000 gives
        // "trim=duration=5000000us".
        AppendFilter(chain, "trim=duration=" + std::to_string(settings.durationUs) + "us");
    }
    // The format step is added whenever any other filter exists, so the chain always ends in the
    // target format. An empty chain with an unchanged format means no graph is built at all.
    if (!chain.empty() || target != sourceFormat_) {
        AppendFilter(chain, std::string("format=pix_fmts=") + av_get_pix_fmt_name(target));
    }
    return chain;
}

bool VideoStream::Open(std::string* error) {
    const OutputSettings& settings = *setup_.settings;
    decoder_ = OpenDecoder(setup_.input, error);
    // A source asked to be copied comes here only when it must be turned upright: it gets the
    // output format's own encoder.
    const std::string encoderName = settings.videoCodec == "copy" ? std::string() : settings.videoCodec;
    // When no decoder opens, no encoder is looked up and Open fails.
    const AVCodec* codec = decoder_ == nullptr ? nullptr
                                               : FindEncoder(encoderName, AVMEDIA_TYPE_VIDEO, *setup_.muxer,
                                                             setup_.outputFileName, error);
    if (codec == nullptr) {
        return false;
    }
    // Pictures are turned upright and HDR is brought to SDR before anything draws on them, so
    // the output needs no rotation of its own and its watermarks keep their colours.
    shown_ = std::make_unique<ShownPictures>(setup_.input);
    // The decoded pictures' colours are worked out from the stream's tags and the decoder's size
    // and format.
    const PictureColours decoded = ResolvedColours(TagsOf(setup_.input->codecpar), {}, decoder_->width,
                                                   decoder_->height, decoder_->pix_fmt);
    sourceFormat_ = ShownPictures::ShownFormat(decoder_->pix_fmt, decoded);
    sourceColours_ = ShownPictures::ShownColours(decoded);
    const Orientation orientation = StreamOrientation(setup_.input);
    const PictureShape shown =
        orientation.Shown({decoder_->width, decoder_->height, decoder_->sample_aspect_ratio});
    if (setup_.hookBytesPerPixel > 0) {
        hook_ = std::make_unique<HookBridge>(*setup_.control, setup_.hookBytesPerPixel);
        stage_ = std::make_unique<DrawingStage>(*hook_);
        // When pictures in the source format cannot be drawn on in place, the drawing stage's
        // bitmap format becomes the graph's input format instead.
        if (!PictureConverter::CanWriteArea(sourceFormat_)) {
            sourceFormat_ = hook_->BitmapFormat(); // the drawn bitmap itself goes on
        }
    }
    const AVRational guessed = av_guess_frame_rate(const_cast<AVFormatContext*>(setup_.inputFile),
                                                   const_cast<AVStream*>(setup_.input), nullptr);
    // The requested rate is used first, then the rate guessed from the stream, then 25/1.
    frameRate_ =
        settings.frameRate.num > 0 ? settings.frameRate : (guessed.num > 0 ? guessed : AVRational{25, 1});
    const AVPixelFormat target = EncoderPixelFormat(codec, sourceFormat_, settings.pixelFormat);
    CodecContextPtr context(avcodec_alloc_context3(codec));
    context->width = shown.width;
    context->height = shown.height;
    context->sample_aspect_ratio = shown.pixelAspect;
    context->pix_fmt = target;
    context->time_base = setup_.input->time_base;
    // The requested size is used where one is given, otherwise the shown size.
    outputColours_ =
        OutputColours(sourceColours_, codec->id, settings.width > 0 ? settings.width : shown.width,
                      settings.height > 0 ? settings.height : shown.height, target);
    Tag(context.get(), outputColours_);
    // Built after outputColours_ is set, because the colour conversion step reads it.
    const std::string chain = FilterChain(target);
    if (!chain.empty()) {
        graph_ = std::make_unique<FilterGraph>();
        const std::string source = SourceArguments(shown.width, shown.height, sourceFormat_,
                                                   setup_.input->time_base, shown.pixelAspect, frameRate_);
        if (!graph_->Build(true, source, chain, 0, error)) {
            return false;
        }
        // The encoder takes whatever size, aspect and format the graph's sink actually produces.
        context->width = av_buffersink_get_w(graph_->Sink());
        context->height = av_buffersink_get_h(graph_->Sink());
        context->sample_aspect_ratio = av_buffersink_get_sample_aspect_ratio(graph_->Sink());
        context->pix_fmt = static_cast<AVPixelFormat>(av_buffersink_get_format(graph_->Sink()));
    }
    if (settings.aspect > 0) {
        // The setting is a display aspect, and the pixel aspect is that times height over width.
        // 16/9 at 1440×1080 gives 1.778 × 1080 / 1440 ≈ 1.333, which becomes 4/3, with
        // denominators up to 255.
        context->sample_aspect_ratio = av_d2q(settings.aspect * context->height / context->width, 255);
    }
    context->framerate = frameRate_;
    // One tick per picture. A rate of 25/1 gives a time base of 1/25.
    context->time_base = av_inv_q(frameRate_);
    context->bit_rate = settings.videoBitRate;
    if (settings.videoCodec == "copy" && context->bit_rate <= 0) {
        context->bit_rate = setup_.input->codecpar->bit_rate; // in place of the copy: the source's rate
    }
    context->thread_count = settings.threads;
    if (settings.qscale >= 0) {
        context->flags |= AV_CODEC_FLAG_QSCALE;
        // The quality scale is turned into the encoder's lambda units.
        context->global_quality = FF_QP2LAMBDA * settings.qscale;
    }
    return encoder_.Open(std::move(context), settings.videoOptions, settings.videoStrict, settings.videoTag,
                         *setup_.muxer, error);
}

bool VideoStream::Packet(const AVPacket* packet, std::string* error) {
    // Decoding goes through DecodeThrough, which is given Deliver and Finish as its two callbacks.
    return DecodeThrough(
        decoder_.get(), frame_.get(), packet, error,
        [this, error](AVFrame* frame) { return Deliver(frame, error); },
        [this, error] { return Finish(error); });
}

int64_t VideoStream::SourceEndUs() const {
    // -1 when no picture had a time. Otherwise the value is rescaled: 900000 in a 1/90000 time
    // base gives 10,000,000 µs.
    return sourceEnd_ == AV_NOPTS_VALUE ? -1
                                        : av_rescale_q(sourceEnd_, setup_.input->time_base, AV_TIME_BASE_Q);
}

// How long a decoded picture is shown, in the source's time base: as the file says, else one frame
// at the source's rate.
int64_t VideoStream::ShownDuration(const AVFrame* frame) const {
    if (frame->pkt_duration > 0) {
        return frame->pkt_duration;
    }
    const AVRational rate = av_guess_frame_rate(nullptr, const_cast<AVStream*>(setup_.input), nullptr);
    // A 30/1 rate in a 1/90000 time base gives 3000 ticks. When no rate can be guessed, 1/25 s is
    // used instead.
    return av_rescale_q(1, rate.num > 0 && rate.den > 0 ? av_inv_q(rate) : AVRational{1, 25},
                        setup_.input->time_base);
}

bool VideoStream::Deliver(AVFrame* frame, std::string* error) {
    // The input's start time is moved into this stream's time base. With a start of 1,000,000 µs
    // and a 1/90000 time base, 90000 is subtracted, so the pictures start near zero.
    const int64_t start = av_rescale_q(setup_.inputStartUs, AV_TIME_BASE_Q, setup_.input->time_base);
    frame->pts = frame->best_effort_timestamp == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                                                                : frame->best_effort_timestamp - start;
    if (frame->pts != AV_NOPTS_VALUE) {
        // Set before the picture is shown or drawn, so even a picture the chain later refuses
        // counts toward how far the source reached.
        sourceEnd_ = frame->pts + ShownDuration(frame);
    }
    FramePtr prepared;
    // Show may return a converted copy held in prepared. prepared must therefore stay alive until
    // this picture has been passed on.
    if ((frame = shown_->Show(frame, prepared, error)) == nullptr) {
        return false;
    }
    if (stage_ == nullptr) {
        return Pass(frame, error);
    }
    // The stage draws this picture while the previous one is encoded and the next one decoded.
    const int64_t timeUs =
        frame->pts == AV_NOPTS_VALUE ? 0 : av_rescale_q(frame->pts, setup_.input->time_base, AV_TIME_BASE_Q);
    FramePtr handed = NewFrame();
    if (handed == nullptr) {
        *error = "out of memory";
        return false;
    }
    // Moving the reference frees the decoder's frame for reuse while the stage keeps this picture.
    av_frame_move_ref(handed.get(), frame);
    FramePtr previous;
    // The previous picture is taken before the new one is handed over, so the stage holds at most
    // one. The first picture therefore passes nothing on.
    if (stage_->Busy() && (previous = stage_->Take(error)) == nullptr) {
        return false;
    }
    stage_->Draw(std::move(handed), timeUs);
    return previous == nullptr || Pass(previous.get(), error);
}

bool VideoStream::Pass(AVFrame* frame, std::string* error) {
    if (graph_ == nullptr) {
        // Without a graph, pictures are encoded in the source's time base.
        return Encode(frame, setup_.input->time_base, error);
    }
    if (!graph_->Push(frame, error)) {
        // A refusal with no error text means the chain takes no more input. The stream is closed
        // and false is returned with the error still empty, which Finish checks for.
        if (error->empty()) {
            Close(error); // the chain takes no more: the duration limit is reached
        }
        return false;
    }
    const int pulled = EncodeFiltered(error);
    if (pulled == -1) {
        Close(error);
    }
    // 0 means the chain wants more input and the call succeeds. -1 means the chain has ended and
    // the stream has been closed. Anything below -1 means filtering or encoding failed.
    return pulled == 0;
}

int VideoStream::EncodeFiltered(std::string* error) {
    int pulled = 0;
    // Pull answers 1 for each picture that is ready. Each one is encoded in the sink's time base,
    // and filtered_ is unreferenced so it can be filled again.
    while ((pulled = graph_->Pull(filtered_.get(), error)) == 1) {
        const bool encoded = Encode(filtered_.get(), av_buffersink_get_time_base(graph_->Sink()), error);
        av_frame_unref(filtered_.get());
        if (!encoded) {
            return -2;
        }
    }
    return pulled;
}

bool VideoStream::Encode(AVFrame* frame, AVRational timeBase, std::string* error) {
    AVCodecContext* encoder = encoder_.Context();
    if (frame->pts != AV_NOPTS_VALUE) {
        // Moved into the encoder's time base, one tick per picture.
        frame->pts = av_rescale_q(frame->pts, timeBase, encoder->time_base);
    }
    // Two pictures may not share a time in the output; keep them in order.
    if (lastPts_ != AV_NOPTS_VALUE && (frame->pts == AV_NOPTS_VALUE || frame->pts <= lastPts_)) {
        // A last pts of 41 followed by 41 or by no time gives 42.
        frame->pts = lastPts_ + 1;
    }
    lastPts_ = frame->pts;
    frame->pict_type = AV_PICTURE_TYPE_NONE; // let the encoder place its key frames
    Tag(frame, outputColours_);
    return encoder_.Send(frame, error);
}

// Safe to call again: once the stream is closed it returns true.
bool VideoStream::Finish(std::string* error) {
    if (finished_) {
        return true;
    }
    if (stage_ != nullptr && stage_->Busy()) {
        const FramePtr last = stage_->Take(error);
        if (last == nullptr) {
            return false;
        }
        if (!Pass(last.get(), error)) {
            // A failure with no error text means the chain was already closed by the duration
            // limit, so this still counts as success.
            return error->empty(); // closed already when the chain took no more
        }
    }
    return Close(error);
}

bool VideoStream::Close(std::string* error) {
    if (finished_) {
        return true;
    }
    // Set before flushing, so a Close reached again from inside this flush returns at once.
    finished_ = true;
    if (graph_ != nullptr) {
        if (sourceEnd_ != AV_NOPTS_VALUE) {
            // When the end of the last picture is known, the graph is ended at that time;
            // otherwise it gets a plain end of input.
            graph_->Close(sourceEnd_);
        } else {
            graph_->Push(nullptr, error);
        }
        // -1 is the chain's normal end. Only values below -1 mean failure.
        if (EncodeFiltered(error) < -1) {
            return false;
        }
    }
    // A null frame drains the encoder.
    return encoder_.Send(nullptr, error);
}
