/*
 * Builds a plain-text report of an open file, laid out like FFmpeg's dump. It gives file name and
 * size, then the container line with duration, start and bitrate, an optional start timecode, and
 * one line per stream. Each stream line comes from avcodec_string on a codec context filled from
 * the stream's parameters, with video sizes replaced by the upright ones. Frame rates and the
 * display-matrix rotation are appended to it. All numbers go through snprintf into fixed buffers,
 * so overlong text is cut short rather than overrunning.
 */
#include "media/engine/ProbeReport.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "media/engine/FFmpeg.h"
#include "media/engine/Orientation.h"

extern "C" {
#include <libavutil/display.h>
}

namespace {

std::string Printf(const char* format, auto... values) {
    // The result is cut at 255 characters, which the short numeric formats used here stay well
    // under.
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// A rate as FFmpeg shows it: "25", "29.97", "12.8k".
std::string RateText(double rate, const char* unit) {
    // Worked cases: 25 gives 2500 hundredths and "25 fps". 29.97 gives 2997 and "29.97". 90000
    // gives 9000000, a multiple of 100000, so "90k". A rate below 0.005 rounds to 0 and gets four
    // decimals.
    const auto hundredths = static_cast<uint64_t>(std::llround(rate * 100));
    if (hundredths == 0) {
        return Printf("%1.4f %s", rate, unit);
    }
    if (hundredths % 100 != 0) {
        return Printf("%3.2f %s", rate, unit);
    }
    if (hundredths % (100 * 1000) != 0) {
        return Printf("%1.0f %s", rate, unit);
    }
    return Printf("%1.0fk %s", rate / 1000, unit);
}

std::string StartText(int64_t startUs) {
    // Sign and magnitude are split because integer division truncates toward zero. -1,500,000 µs
    // gives seconds 1 and fraction 500000, written "-1.500000".
    const int64_t seconds = std::llabs(startUs / AV_TIME_BASE);
    const int64_t fraction = std::llabs(startUs % AV_TIME_BASE);
    return Printf("%s%" PRId64 ".%06" PRId64, startUs < 0 ? "-" : "", seconds, fraction);
}

// The codec description; a picture shown turned by a quarter is described by its shown size.
std::string CodecText(const AVStream* stream) {
    CodecContextPtr context(avcodec_alloc_context3(nullptr));
    if (avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) {
        return "unknown";
    }
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        const PictureShape shown =
            StreamOrientation(stream).Shown({context->width, context->height, context->sample_aspect_ratio});
        context->width = shown.width;
        context->height = shown.height;
        context->sample_aspect_ratio = shown.pixelAspect;
    }
    char text[512];
    avcodec_string(text, sizeof text, context.get(), 0);
    return text;
}

std::string VideoRatesText(const AVStream* stream) {
    std::string text;
    const auto append = [&text](AVRational rate, const char* unit) {
        // A rate with a zero numerator or denominator is unknown and is left out rather than
        // printed as 0 or infinity.
        if (rate.num != 0 && rate.den != 0) {
            text += ", " + RateText(av_q2d(rate), unit);
        }
    };
    append(stream->avg_frame_rate, "fps");
    append(stream->r_frame_rate, "tbr");
    // tbn is the inverse of the stream's time base, so 1/90000 prints as "90k tbn".
    append(av_inv_q(stream->time_base), "tbn");
    return text;
}

std::string StreamLine(const AVFormatContext* format, unsigned index) {
    const AVStream* stream = format->streams[index];
    std::string line = Printf("    Stream #0:%u", index);
    if (const AVDictionaryEntry* language = av_dict_get(stream->metadata, "language", nullptr, 0)) {
        line += std::string("(") + language->value + ")";
    }
    line += ": " + CodecText(stream);
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        line += VideoRatesText(stream);
    }
    if (stream->disposition & AV_DISPOSITION_DEFAULT) {
        line += " (default)";
    }
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // A display matrix is nine 32-bit values; shorter side data is not read.
    if (matrix != nullptr && size >= 9 * sizeof(int32_t)) {
        const double rotation = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
        // The side-data lines are joined with "\r" inside the same stream line, so the caller's
        // trailing "\r" ends the whole group.
        line += "\r      Side data:\r        " + Printf("displaymatrix: rotation of %.2f degrees", rotation);
    }
    return line;
}

// The start timecode a container or one of its streams carries (a MOV or MP4 timecode track, MXF,
// ...); empty when none does, or when the tag is not written like one.
std::string StartTimecode(const AVFormatContext* format) {
    const AVDictionaryEntry* tag = av_dict_get(format->metadata, "timecode", nullptr, 0);
    // The container's own tag wins; otherwise the first stream that carries one is used.
    for (unsigned i = 0; tag == nullptr && i < format->nb_streams; ++i) {
        tag = av_dict_get(format->streams[i]->metadata, "timecode", nullptr, 0);
    }
    const std::string text = tag != nullptr ? tag->value : "";
    // Only digits, ':', ';' and '.' up to 16 characters are accepted, so a value like
    // "01:00:00;00" passes and free text does not.
    const bool shaped =
        !text.empty() && text.size() <= 16 && text.find_first_not_of("0123456789:;.") == std::string::npos;
    return shaped ? text : std::string();
}

} // namespace

std::string DurationText(int64_t microseconds) {
    // For example, 62,499,999 µs becomes 62,504,999. That is 62 whole seconds with a fraction of
    // 504999, giving 50 hundredths and "00:01:02.50".
    const int64_t rounded = microseconds + 5000;
    const int64_t fraction = rounded % AV_TIME_BASE;
    const int64_t totalSeconds = rounded / AV_TIME_BASE;
    return Printf("%02" PRId64 ":%02" PRId64 ":%02" PRId64 ".%02" PRId64, totalSeconds / 3600,
                  totalSeconds / 60 % 60, totalSeconds % 60, fraction * 100 / AV_TIME_BASE);
}

std::string FileSizeText(int64_t bytes) {
    if (bytes <= 0) {
        return "0 bytes";
    }
    if (bytes < 1024 * 1024) {
        // 524,288 bytes gives "512.00 kb"; from 1,048,576 bytes up, megabytes are used.
        return Printf("%.2f kb", bytes / 1024.0);
    }
    return Printf("%.2f mb", bytes / (1024.0 * 1024.0));
}

std::string ProbeReportText(const AVFormatContext* format, const std::string& fileName, int64_t fileSize) {
    std::string report = "File Name: " + fileName + "\r";
    report += "File Size: " + FileSizeText(fileSize) + "\r";
    report += std::string("Input #0, ") + format->iformat->name + ", from '" + fileName + "':\r";
    report += "  Duration: " + (format->duration == AV_NOPTS_VALUE ? "N/A" : DurationText(format->duration));
    if (format->start_time != AV_NOPTS_VALUE) {
        report += ", start: " + StartText(format->start_time);
    }
    report +=
        ", bitrate: " + (format->bit_rate > 0 ? std::to_string(format->bit_rate / 1000) + " kb/s" : "N/A");
    report += "\r";
    if (const std::string timecode = StartTimecode(format); !timecode.empty()) {
        report += "  Timecode: " + timecode + "\r";
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        report += StreamLine(format, i) + "\r";
    }
    return report;
}
