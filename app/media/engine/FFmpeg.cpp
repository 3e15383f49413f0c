/*
 * Collects FFmpeg's error-level log per thread and uses it to give error texts for opening files
 * and decoders, along with helpers for stream times and for allocating pictures. InstallLogCapture
 * must run before the per-thread record can hold anything. OpenInputFile clears the record first,
 * so an error it reports carries only messages logged during that open. All times are turned into
 * microseconds counted from the file's start time.
 */
#include "media/engine/FFmpeg.h"

#include <cstdio>
#include <mutex>

namespace {

// Thread-local, so a message logged during one thread's FFmpeg call never shows up in another
// thread's ErrorText. It holds the latest non-empty message until ClearLoggedError.
thread_local std::string lastLoggedError;

void CaptureLog(void* /*context*/, int level, const char* format, va_list arguments) {
    // Less severe levels have larger numbers, so warnings and info are dropped here, and nothing
    // is printed anywhere.
    if (level > AV_LOG_ERROR) {
        return;
    }
    char line[1024];
    // Longer messages are cut to 1023 characters; vsnprintf always ends the buffer with a
    // terminator.
    std::vsnprintf(line, sizeof line, format, arguments);
    std::string text(line);
    // Trailing newlines, carriage returns and spaces are removed. A message made only of these
    // ends up empty and leaves the earlier message in place.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    if (!text.empty()) {
        lastLoggedError = text;
    }
}

} // namespace

void InstallLogCapture() {
    static std::once_flag once;
    // call_once installs the callback exactly once, even when several threads make the first call
    // at the same time.
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(CaptureLog);
    });
}

std::string LoggedError() {
    return lastLoggedError;
}
void ClearLoggedError() {
    lastLoggedError.clear();
}

std::string ErrorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    const std::string logged = LoggedError();
    // With "Unknown encoder 'x'" logged, the result is "Unknown encoder 'x' (" followed by the
    // code's text and ")". Unless the record was cleared first, the logged part may come from an
    // earlier call on this thread.
    return logged.empty() ? std::string(text) : logged + " (" + text + ")";
}

CodecContextPtr OpenDecoder(const AVStream* stream, std::string* error, int threads) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr) {
        *error = std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id);
        return nullptr;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    int result = avcodec_parameters_to_context(context.get(), stream->codecpar);
    if (result >= 0) {
        // Packet timestamps are read in the stream's time base. A thread count of 0 lets FFmpeg
        // choose.
        context->pkt_timebase = stream->time_base;
        context->thread_count = threads;
        result = avcodec_open2(context.get(), codec, nullptr);
    }
    if (result < 0) {
        *error = std::string("cannot open the ") + codec->name + " decoder: " + ErrorText(result);
        return nullptr;
    }
    return context;
}

int FirstStreamOf(const AVFormatContext* format, AVMediaType type) {
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->codecpar->codec_type == type &&
            (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

InputContextPtr OpenInputFile(const std::string& fileName, const std::string& formatName,
                              std::string* error) {
    InstallLogCapture();
    // Clearing here keeps a message left over from an earlier call out of this open's error text.
    ClearLoggedError();
    const AVInputFormat* format = nullptr;
    if (!formatName.empty()) {
        format = av_find_input_format(formatName.c_str());
        if (format == nullptr) {
            *error = "unknown input format '" + formatName + "'";
            return nullptr;
        }
    }
    AVFormatContext* raw = nullptr;
    int result = avformat_open_input(&raw, fileName.c_str(), format, nullptr);
    if (result < 0) {
        *error = fileName + ": " + ErrorText(result);
        return nullptr;
    }
    InputContextPtr input(raw);
    // Reading stream information can decode pictures to fill in the codec parameters. On failure,
    // `input` closes the file.
    result = avformat_find_stream_info(input.get(), nullptr);
    if (result < 0) {
        *error = fileName + ": " + ErrorText(result);
        return nullptr;
    }
    return input;
}

int64_t FileStartUs(const AVFormatContext* format) {
    return format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
}

int64_t StatedStreamEndUs(const AVFormatContext* format, const AVStream* stream) {
    if (format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) {
        return -1; // a guess from the file size, too rough to judge a conversion by
    }
    // The stream's length counts from the stream's own start. With a time base of 1/1000, a start
    // of 0 and a duration of 5000, the end is 5,000,000 µs, less the file start.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        return StreamTimeToUs(start + stream->duration, stream, FileStartUs(format));
    }
    const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "DURATION", nullptr, 0);
    int64_t taggedUs = 0;
    // With the duration flag set, "00:01:30.5" parses to 90,500,000 µs.
    if (tag != nullptr && av_parse_time(&taggedUs, tag->value, 1) >= 0 && taggedUs > 0) {
        return taggedUs;
    }
    return format->duration == AV_NOPTS_VALUE || format->duration <= 0 ? -1 : format->duration;
}

int64_t StreamTimeToUs(int64_t timestamp, const AVStream* stream, int64_t fileStartUs) {
    // Example: timestamp 90000 in a 1/90000 time base with a file start of 0 gives 1,000,000 µs.
    return av_rescale_q(timestamp, stream->time_base, AV_TIME_BASE_Q) - fileStartUs;
}

FramePtr NewPicture(int width, int height, int format) {
    FramePtr frame = NewFrame();
    if (frame == nullptr) {
        return nullptr;
    }
    frame->width = width;
    frame->height = height;
    frame->format = format;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        return nullptr;
    }
    return frame;
}

FramePtr PooledFrame(std::vector<FramePtr>& pool, int width, int height, int format) {
    for (const FramePtr& frame : pool) {
        // A writable frame has no reference other than the pool's. Handing out a clone makes it
        // unwritable until the caller frees that clone.
        if (frame->width == width && frame->height == height && frame->format == format &&
            av_frame_is_writable(frame.get())) {
            return FramePtr(av_frame_clone(frame.get()));
        }
    }
    FramePtr frame = NewPicture(width, height, format);
    if (frame == nullptr) {
        return nullptr;
    }
    // The pool keeps at most 8 frames. Past that, a fresh frame goes to the caller alone and is
    // freed with its last reference.
    constexpr size_t kMostPooled = 8;
    if (pool.size() >= kMostPooled) {
        return frame;
    }
    pool.push_back(std::move(frame));
    return FramePtr(av_frame_clone(pool.back().get()));
}
