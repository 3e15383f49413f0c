/*
 * Turns a task's option text into OutputSettings or InputSettings, reporting the first problem as
 * readable text. ReadOptions splits the text into name, stream suffix and value, and each output
 * option with an entry in OutputHandlers writes its field at once. -target is applied after that
 * loop, and any other option waits until the muxer and both encoders are known; PlaceNamedOption
 * then files it as an encoder or muxer option. Problems are thrown as ParseError through Fail and
 * caught by the two public parsers, which return std::nullopt with the text in `error`.
 */
#include "media/engine/OutputSettings.h"

#include <functional>
#include <map>

#include "media/engine/DiscTargets.h"
#include "media/engine/FFmpeg.h"
#include "media/engine/OptionText.h"

namespace {

// One "-name[:stream] value" occurrence.
struct Option {
    // Holds no leading dash and no stream suffix, so "-b:a 128k" gives name "b", stream "a" and
    // value "128k".
    std::string name;
    // Whatever follows the first colon of the word; StreamOf accepts only "v" and "a" for the
    // options that consult it.
    std::string stream; // "v", "a", "s" or empty
    // Stays empty for the flags -an, -vn and -sn, which take no value.
    std::string value;
};

// Carries a reason from deep inside the parsing up to ParseOutputOptions or ParseInputOptions,
// which catch exactly this type.
class ParseError {
public:
    explicit ParseError(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Never returns, which lets callers such as StreamOf and ParseInt end without a return statement.
[[noreturn]] void Fail(const std::string& text) {
    throw ParseError(text);
}

[[noreturn]] void FailValue(const Option& option) {
    Fail("invalid value '" + option.value + "' for option -" + option.name);
}

// The whole value must be used: "12" gives 12, while "12k" fails because stoi stops early. Empty,
// non-numeric and out-of-range text throw from stoi and end in the same error. A sign is accepted,
// so callers that need a non-negative value check it themselves.
int ParseInt(const Option& option) {
    size_t used = 0;
    try {
        const int value = std::stoi(option.value, &used);
        if (used == option.value.size()) {
            return value;
        }
    } catch (const std::exception&) {
    }
    FailValue(option);
}

// Bit rates with the converter's suffixes: "1500k", "12.2k", "2M".
int64_t ParseBitRate(const Option& option) {
    char* end = nullptr;
    // av_strtod also reads unit suffixes, so "1500k" gives 1500000, "2M" gives 2000000 and "12.2k"
    // gives 12200.
    const double value = av_strtod(option.value.c_str(), &end);
    // Rejects text with no number at all, anything left after the number, and negative rates.
    if (end == option.value.c_str() || *end != '\0' || value < 0) {
        FailValue(option);
    }
    // Any fraction of a bit per second is dropped.
    return static_cast<int64_t>(value);
}

AVRational ParseFrameRate(const Option& option) {
    AVRational rate{0, 0};
    // Accepts "25", "30000/1001" or a named rate; both parts must be positive, so the 0/0 that
    // means "keep the source's" can never come from here.
    if (av_parse_video_rate(&rate, option.value.c_str()) < 0 || rate.num <= 0 || rate.den <= 0) {
        FailValue(option);
    }
    return rate;
}

uint32_t ParseTag(const Option& option) {
    // Exactly four characters are packed as a fourcc by MKTAG, the first character in the lowest
    // byte. Any other length must be a decimal integer.
    if (option.value.size() == 4) {
        const auto* c = reinterpret_cast<const unsigned char*>(option.value.data());
        return MKTAG(c[0], c[1], c[2], c[3]);
    }
    return static_cast<uint32_t>(ParseInt(option));
}

// Named levels are passed on as written. Anything else must be an integer and is rewritten through
// to_string, so "+1" becomes "1".
std::string ParseStrictness(const Option& option) {
    static const char* const kNames[] = {"very", "strict", "normal", "unofficial", "experimental"};
    for (const char* name : kNames) {
        if (option.value == name) {
            return option.value;
        }
    }
    return std::to_string(ParseInt(option));
}

// "-map 0:1", "-map 1:a", "-map 0:v:0", "-map 0".
StreamMap ParseMap(const Option& option) {
    StreamMap map;
    const std::string& text = option.value;
    const size_t colon = text.find(':');
    // With no colon, substr(0, npos) takes the whole text: "0" gives input 0, type 0 (any stream)
    // and index -1 (every stream).
    map.input = ParseInt(Option{option.name, "", text.substr(0, colon)});
    if (map.input < 0) {
        FailValue(option);
    }
    if (colon == std::string::npos) {
        return map;
    }
    std::string rest = text.substr(colon + 1);
    // Traces: "0:v:0" leaves rest "v", then "0", giving type 'v' and index 0; "1:a" returns with
    // index -1; "0:1" has no type and gets index 1; "0:va" fails on the missing second colon.
    if (!rest.empty() && (rest[0] == 'v' || rest[0] == 'a' || rest[0] == 's')) {
        map.type = rest[0];
        if (rest.size() == 1) {
            return map;
        }
        if (rest[1] != ':') {
            FailValue(option);
        }
        rest = rest.substr(2);
    }
    // An empty rest, as in "0:", fails here because stoi throws on empty text.
    map.index = ParseInt(Option{option.name, "", rest});
    if (map.index < 0) {
        FailValue(option);
    }
    return map;
}

// These take no value, so ReadOptions must not swallow the next word. The suffix is cut off before
// this test, so "-an:x" still counts as a flag.
bool IsFlag(const std::string& name) {
    return name == "an" || name == "vn" || name == "sn";
}

// Words must come as a name followed by its value, except for flags. For example, "-b:v 1500k -an"
// gives {b, v, 1500k} and {an, "", ""}.
std::vector<Option> ReadOptions(const std::string& text) {
    std::string error;
    const auto words = SplitOptionText(text, &error);
    if (!words) {
        Fail(error);
    }
    std::vector<Option> options;
    for (size_t i = 0; i < words->size(); ++i) {
        const std::string& word = (*words)[i];
        if (word.size() < 2 || word[0] != '-') {
            Fail("unexpected word '" + word + "' in the options");
        }
        Option option;
        option.name = word.substr(1);
        const size_t colon = option.name.find(':');
        if (colon != std::string::npos) {
            // Only the first colon splits, so "-b:v:0" gets stream "v:0", which StreamOf later
            // rejects.
            option.stream = option.name.substr(colon + 1);
            option.name.resize(colon);
        }
        if (!IsFlag(option.name)) {
            if (i + 1 >= words->size()) {
                Fail("missing value for option -" + option.name);
            }
            // The next word is taken as the value even when it starts with a dash.
            option.value = (*words)[++i];
        }
        options.push_back(option);
    }
    return options;
}

// The stream an option applies to: its ":v"/":a" suffix, else `fallback`.
char StreamOf(const Option& option, char fallback) {
    // A `fallback` of 0 means "both": handlers then test `!= 'a'` and `!= 'v'`, so both branches
    // run.
    if (option.stream.empty()) {
        return fallback;
    }
    if (option.stream == "v" || option.stream == "a") {
        return option.stream[0];
    }
    // Reached for "s" and for longer specifiers such as "v:0".
    Fail("unsupported stream specifier in -" + option.name + ":" + option.stream);
}

using Handler = std::function<void(const Option&, OutputSettings&)>;

// Built on first use and shared afterwards. Handlers run in text order, so a repeated option
// overwrites the earlier one, except -map, which appends.
const std::map<std::string, Handler>& OutputHandlers() {
    static const std::map<std::string, Handler> handlers = {
        {"c",
         [](const Option& o, OutputSettings& s) {
             // "-c copy" sets both codecs; "-c:v name" sets only the video codec.
             const char stream = StreamOf(o, 0);
             if (stream != 'a')
                 s.videoCodec = o.value;
             if (stream != 'v')
                 s.audioCodec = o.value;
         }},
        {"codec", [](const Option& o, OutputSettings& s) { OutputHandlers().at("c")(o, s); }},
        {"vcodec", [](const Option& o, OutputSettings& s) { s.videoCodec = o.value; }},
        {"acodec", [](const Option& o, OutputSettings& s) { s.audioCodec = o.value; }},
        {"b",
         [](const Option& o, OutputSettings& s) {
             (StreamOf(o, 'v') == 'v' ? s.videoBitRate : s.audioBitRate) = ParseBitRate(o);
         }},
        {"vb", [](const Option& o, OutputSettings& s) { s.videoBitRate = ParseBitRate(o); }},
        {"ab", [](const Option& o, OutputSettings& s) { s.audioBitRate = ParseBitRate(o); }},
        {"qscale", [](const Option& o, OutputSettings& s) { s.qscale = ParseInt(o); }},
        {"q", [](const Option& o, OutputSettings& s) { s.qscale = ParseInt(o); }},
        {"r", [](const Option& o, OutputSettings& s) { s.frameRate = ParseFrameRate(o); }},
        {"s",
         [](const Option& o, OutputSettings& s) {
             // Takes "640x360" or a named size; the parsed values go straight into width and
             // height.
             if (av_parse_video_size(&s.width, &s.height, o.value.c_str()) < 0)
                 FailValue(o);
         }},
        {"pix_fmt",
         [](const Option& o, OutputSettings& s) {
             // The name is checked against the library's pixel formats but stored as text.
             if (av_get_pix_fmt(o.value.c_str()) == AV_PIX_FMT_NONE)
                 FailValue(o);
             s.pixelFormat = o.value;
         }},
        {"aspect",
         [](const Option& o, OutputSettings& s) {
             AVRational ratio{0, 0};
             // Accepts "16:9" or a decimal, with terms up to 255; "16:9" is stored as about 1.778.
             if (av_parse_ratio(&ratio, o.value.c_str(), 255, 0, nullptr) < 0 || ratio.num <= 0 ||
                 ratio.den <= 0)
                 FailValue(o);
             s.aspect = av_q2d(ratio);
         }},
        {"vf", [](const Option& o, OutputSettings& s) { s.videoFilters = o.value; }},
        {"filter",
         [](const Option& o, OutputSettings& s) {
             // A plain -filter or -filter:v sets the video filters.
             if (StreamOf(o, 'v') != 'v')
                 Fail("audio filters are not supported: -filter:a");
             s.videoFilters = o.value;
         }},
        {"vol", [](const Option& o, OutputSettings& s) { s.volume = ParseInt(o); }},
        {"ac",
         [](const Option& o, OutputSettings& s) {
             s.channels = ParseInt(o);
             // Limits the channel count to the range 1 to 64.
             if (s.channels < 1 || s.channels > 64)
                 FailValue(o);
         }},
        {"ar",
         [](const Option& o, OutputSettings& s) {
             s.sampleRate = ParseInt(o);
             if (s.sampleRate < 1)
                 FailValue(o);
         }},
        {"an", [](const Option&, OutputSettings& s) { s.noAudio = true; }},
        {"vn", [](const Option&, OutputSettings& s) { s.noVideo = true; }},
        {"sn", [](const Option&, OutputSettings& s) { s.noSubtitles = true; }},
        {"t",
         [](const Option& o, OutputSettings& s) {
             // Duration syntax puts "90", "1:30" and "00:01:30" all at 90000000 microseconds.
             if (av_parse_time(&s.durationUs, o.value.c_str(), 1) < 0 || s.durationUs < 0)
                 FailValue(o);
         }},
        {"map", [](const Option& o, OutputSettings& s) { s.maps.push_back(ParseMap(o)); }},
        {"threads",
         [](const Option& o, OutputSettings& s) {
             // "auto" maps to 0, the same as leaving the option out.
             s.threads = o.value == "auto" ? 0 : ParseInt(o);
             if (s.threads < 0)
                 FailValue(o);
         }},
        {"tag", [](const Option& o,
                   OutputSettings& s) { (StreamOf(o, 'v') == 'v' ? s.videoTag : s.audioTag) = ParseTag(o); }},
        {"vtag", [](const Option& o, OutputSettings& s) { s.videoTag = ParseTag(o); }},
        {"vstrict", [](const Option& o, OutputSettings& s) { s.videoStrict = ParseStrictness(o); }},
        {"astrict", [](const Option& o, OutputSettings& s) { s.audioStrict = ParseStrictness(o); }},
        {"strict",
         [](const Option& o, OutputSettings& s) {
             // The value is checked before the suffix, and a plain -strict sets both streams.
             const std::string value = ParseStrictness(o);
             const char stream = StreamOf(o, 0);
             if (stream != 'a')
                 s.videoStrict = value;
             if (stream != 'v')
                 s.audioStrict = value;
         }},
        {"f",
         [](const Option& o, OutputSettings& s) {
             // Only the short name is checked here; the file name plays no part.
             if (av_guess_format(o.value.c_str(), nullptr, nullptr) == nullptr)
                 Fail("unknown output format '" + o.value + "'");
             s.formatName = o.value;
         }},
    };
    return handlers;
}

// A class is searched without an instance (AV_OPT_SEARCH_FAKE_OBJ). An option matches only when it
// has every bit of `flags`. A null class, which encoders or muxers without private options have,
// matches nothing.
bool HasOption(const AVClass* options, const std::string& name, int flags) {
    if (options == nullptr) {
        return false;
    }
    const AVClass* search = options;
    return av_opt_find(&search, name.c_str(), nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ) != nullptr;
}

// The encoder a stream will use, checked against this FFmpeg build; nullptr for stream copy or
// when the stream is switched off.
const AVCodec* ChosenEncoder(const std::string& name, AVMediaType type, const AVOutputFormat* muxer,
                             const std::string& fileName) {
    // Copied streams have no encoder, so only generic codec options can be placed for them and
    // CheckEncoderOptions skips them.
    if (name == "copy") {
        return nullptr;
    }
    if (name.empty()) {
        // Without a name, the muxer's default codec for this file name and type is looked up. When
        // the build has no encoder for it, this returns nullptr rather than failing.
        const AVCodecID id = av_guess_codec(muxer, nullptr, fileName.c_str(), nullptr, type);
        return id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id);
    }
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (codec == nullptr) {
        Fail("Unknown encoder '" + name + "'");
    }
    if (codec->type != type) {
        Fail("'" + name + "' is not " + (type == AVMEDIA_TYPE_VIDEO ? "a video" : "an audio") + " encoder");
    }
    // avformat_query_codec gives 1 for storable, 0 for not and negative when the muxer cannot
    // tell. Only a definite 0 fails.
    if (avformat_query_codec(muxer, codec->id, FF_COMPLIANCE_NORMAL) == 0) {
        Fail("'" + name + "' cannot be stored in the " + muxer->name + " format");
    }
    return codec;
}

// Tries every named option on a scratch encoder context, so bad names and values fail now.
void CheckEncoderOptions(const AVCodec* codec, const OptionList& options) {
    if (codec == nullptr || options.empty()) {
        return;
    }
    // The context only serves as a target for the values; it is never opened.
    CodecContextPtr scratch(avcodec_alloc_context3(codec));
    for (const auto& [name, value] : options) {
        // AV_OPT_SEARCH_CHILDREN lets the encoder's private options be checked as well as the
        // generic ones.
        if (av_opt_set(scratch.get(), name.c_str(), value.c_str(), AV_OPT_SEARCH_CHILDREN) < 0) {
            Fail("invalid value '" + value + "' for option -" + name + " of the " + codec->name + " encoder");
        }
    }
}

// A converter option that is not one of ours: an encoder option (video, audio or both by its
// flags and stream suffix) or a muxer option, as the converter passes them on.
void PlaceNamedOption(const Option& option, const AVCodec* video, const AVCodec* audio,
                      const AVOutputFormat* muxer, OutputSettings& settings) {
    // An unsupported suffix fails here, before any lookup.
    const char stream = StreamOf(option, 0);
    const AVClass* generic = avcodec_get_class();
    bool placed = false;
    // An option found for both kinds without a suffix goes into both lists.
    if (stream != 'a' &&
        (HasOption(generic, option.name, AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_ENCODING_PARAM) ||
         (video != nullptr && HasOption(video->priv_class, option.name, 0)))) {
        settings.videoOptions.emplace_back(option.name, option.value);
        placed = true;
    }
    if (stream != 'v' &&
        (HasOption(generic, option.name, AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_ENCODING_PARAM) ||
         (audio != nullptr && HasOption(audio->priv_class, option.name, 0)))) {
        settings.audioOptions.emplace_back(option.name, option.value);
        placed = true;
    }
    // The muxer is tried only when no encoder took the option and no suffix was given. For
    // example, "-movflags faststart" ends in formatOptions for a muxer that has that private
    // option.
    if (!placed && stream == 0 &&
        (HasOption(avformat_get_class(), option.name, AV_OPT_FLAG_ENCODING_PARAM) ||
         HasOption(muxer->priv_class, option.name, 0))) {
        settings.formatOptions.emplace_back(option.name, option.value);
        placed = true;
    }
    if (!placed) {
        Fail("unrecognized option -" + option.name + (option.stream.empty() ? "" : ":" + option.stream));
    }
}

} // namespace

// A given name wins over the file name; nullptr when neither matches a muxer.
const AVOutputFormat* OutputFormatFor(const OutputSettings& settings, const std::string& fileName) {
    return av_guess_format(settings.formatName.empty() ? nullptr : settings.formatName.c_str(),
                           fileName.c_str(), nullptr);
}

std::optional<OutputSettings> ParseOutputOptions(const std::string& text, const std::string& fileName,
                                                 std::string* error) {
    InstallLogCapture();
    try {
        OutputSettings settings;
        std::vector<Option> named;
        std::string target;
        // Named options are held back because whether, say, an encoder's private option belongs to
        // video or audio depends on which encoders are chosen below.
        for (const Option& option : ReadOptions(text)) {
            const auto handler = OutputHandlers().find(option.name);
            // Checked before the handler lookup, and only the last -target is kept.
            if (option.name == "target") {
                target = option.value;
            } else if (handler != OutputHandlers().end()) {
                handler->second(option, settings);
            } else {
                named.push_back(option);
            }
        }
        // ApplyDiscTarget fills `error` itself, so this returns directly instead of throwing.
        if (!target.empty() && !ApplyDiscTarget(target, settings, error)) {
            return std::nullopt;
        }
        // Chosen after the target has been applied to the settings.
        const AVOutputFormat* muxer = OutputFormatFor(settings, fileName);
        if (muxer == nullptr) {
            Fail("no output format fits the file name '" + fileName + "'");
        }
        // A switched-off stream has no encoder, so options only that encoder knows end as
        // unrecognized.
        const AVCodec* video = settings.noVideo
                                   ? nullptr
                                   : ChosenEncoder(settings.videoCodec, AVMEDIA_TYPE_VIDEO, muxer, fileName);
        const AVCodec* audio = settings.noAudio
                                   ? nullptr
                                   : ChosenEncoder(settings.audioCodec, AVMEDIA_TYPE_AUDIO, muxer, fileName);
        for (const Option& option : named) {
            PlaceNamedOption(option, video, audio, muxer, settings);
        }
        CheckEncoderOptions(video, settings.videoOptions);
        CheckEncoderOptions(audio, settings.audioOptions);
        // 256 means unchanged; any other volume needs decoded audio. "-c copy" trips this as well,
        // since it also sets audioCodec.
        if (settings.volume != 256 && settings.audioCodec == "copy") {
            Fail("-vol cannot change the volume of a copied audio stream");
        }
        return settings;
    } catch (const ParseError& failure) {
        *error = failure.text();
        return std::nullopt;
    }
}

// Only -f, -ar, -ac and -sample_fmt are known; any other name fails.
std::optional<InputSettings> ParseInputOptions(const std::string& text, std::string* error) {
    try {
        InputSettings settings;
        for (const Option& option : ReadOptions(text)) {
            if (option.name == "f") {
                settings.formatName = option.value;
            } else if (option.name == "ar") {
                // Unlike the output -ar and -ac, these values get no range check.
                settings.sampleRate = ParseInt(option);
            } else if (option.name == "ac") {
                settings.channels = ParseInt(option);
            } else if (option.name == "sample_fmt") {
                if (av_get_sample_fmt(option.value.c_str()) == AV_SAMPLE_FMT_NONE) {
                    FailValue(option);
                }
                settings.sampleFormat = option.value;
            } else {
                Fail("unrecognized input option -" + option.name);
            }
        }
        // "waveinput" is left out of the lookup because it names the PCM source, not a library
        // input format.
        if (!settings.formatName.empty() && settings.formatName != "waveinput" &&
            av_find_input_format(settings.formatName.c_str()) == nullptr) {
            Fail("unknown input format '" + settings.formatName + "'");
        }
        return settings;
    } catch (const ParseError& failure) {
        *error = failure.text();
        return std::nullopt;
    }
}
