// The meaning of a task's option texts: the input options (-f, and for "waveinput" -ar, -ac,
// -sample_fmt) and the output options of the FFmpeg 1.0 converter that the option builder writes
// (codecs, bit rates, rates, size, filters, volume, duration, stream maps, disc targets and
// codec or muxer options by name). Parsing checks everything it can without opening the inputs,
// so that a task's SetOutput fails early with a readable reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

using OptionList = std::vector<std::pair<std::string, std::string>>;

// "-map input[:type][:index]": type 0 = any stream; index -1 = every stream of that type.
struct StreamMap {
    int input = 0;
    char type = 0;
    int index = -1;
};

struct OutputSettings {
    std::string formatName; // muxer; empty: guessed from the file name
    std::string videoCodec; // encoder name, "copy", or empty for the muxer's default
    std::string audioCodec;
    bool noVideo = false;     // -vn
    bool noAudio = false;     // -an
    bool noSubtitles = false; // -sn
    int64_t videoBitRate = 0; // bit/s; 0 = encoder default
    int64_t audioBitRate = 0;
    int qscale = -1;            // fixed video quantizer; -1 = none
    AVRational frameRate{0, 0}; // -r; 0/0 = keep the source's
    int width = 0;              // -s (and disc targets); 0 = keep
    int height = 0;
    std::string pixelFormat;     // -pix_fmt
    double aspect = 0;           // -aspect (display); 0 = keep
    std::string videoFilters;    // -vf
    int volume = 256;            // -vol; 256 = unchanged
    int channels = 0;            // -ac; 0 = keep
    int sampleRate = 0;          // -ar; 0 = keep
    int64_t durationUs = -1;     // -t; -1 = whole input
    std::vector<StreamMap> maps; // empty: one video and one audio stream picked automatically
    int threads = 0;             // 0 = automatic
    uint32_t videoTag = 0;       // -tag:v fourcc; 0 = the muxer's choice
    uint32_t audioTag = 0;
    std::string videoStrict; // -vstrict
    std::string audioStrict; // -astrict
    OptionList videoOptions; // further encoder options by name (g, maxrate, preset, crf …)
    OptionList audioOptions;
    OptionList formatOptions; // muxer options by name (packetsize, muxrate, movflags …)
    double muxPreload = 0;    // seconds of initial demux delay the muxer declares
};

struct InputSettings {
    std::string formatName;   // -f; "waveinput" for the PCM source
    int sampleRate = 0;       // -ar
    int channels = 0;         // -ac
    std::string sampleFormat; // -sample_fmt
};

std::optional<OutputSettings> ParseOutputOptions(const std::string& text, const std::string& fileName,
                                                 std::string* error);
std::optional<InputSettings> ParseInputOptions(const std::string& text, std::string* error);

// The muxer for an output: the one named, else the one guessed from the file name.
const struct AVOutputFormat* OutputFormatFor(const OutputSettings& settings, const std::string& fileName);
