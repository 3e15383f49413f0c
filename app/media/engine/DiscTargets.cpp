/*
 * Fills OutputSettings from one of two disc presets, chosen by a target name such as "pal-dvd".
 * The prefix picks PAL or NTSC sizes, frame rate and GOP, and the part after the dash picks the
 * VCD or DVD preset. The SetDefault overloads change only values that are still at their unset
 * state: an empty string, a zero number or an absent option. So anything already set in the
 * settings is kept.
 */
#include "media/engine/DiscTargets.h"

#include <algorithm>

namespace {

// The rates and sizes held as text go in as encoder or muxer options; the numeric rates go into
// settings fields.
struct DiscPreset {
    const char* videoCodec;
    const char* audioCodec;
    const char* muxer;
    int gop;
    int64_t videoBitRate;
    const char* maxRate;
    const char* minRate;
    const char* bufferSize;
    int64_t audioBitRate;
    int sampleRate;
    int channels; // 0: keep the source's
    const char* packetSize;
    const char* muxRate;
    const char* pixelFormat; // empty: the encoder's choice
};

// VCD fixes stereo at 44100 Hz, while the DVD preset's 0 channels keeps the source's count.
const DiscPreset kVcd{"mpeg1video", "mp2",  "vcd", 0, 1150000, "1150000", "1150000",
                      "327680",     224000, 44100, 2, "2324",  "1411200", ""};
const DiscPreset kDvd{"mpeg2video", "ac3",  "dvd", 0, 6000000, "9000000",  "0",
                      "1835008",    448000, 48000, 0, "2048",  "10080000", "yuv420p"};

// Options are matched by name only, so a name given with any value counts as set.
bool HasOption(const OptionList& options, const std::string& name) {
    return std::any_of(options.begin(), options.end(),
                       [&](const auto& option) { return option.first == name; });
}

void SetDefault(OptionList& options, const std::string& name, const std::string& value) {
    if (!HasOption(options, name)) {
        options.emplace_back(name, value);
    }
}

// `unset` is the field's "not given" value: an empty string or zero.
template <typename T> void SetDefault(T& field, T unset, T value) {
    if (field == unset) {
        field = value;
    }
}

} // namespace

bool ApplyDiscTarget(const std::string& target, OutputSettings& settings, std::string* error) {
    // rfind at position 0 is a prefix test.
    const bool pal = target.rfind("pal-", 0) == 0;
    const bool ntsc = target.rfind("ntsc-", 0) == 0;
    // Without a dash, find gives npos, and npos + 1 wraps to 0, so disc is the whole name; the
    // prefix test then rejects it.
    const std::string disc = target.substr(target.find('-') + 1);
    if ((!pal && !ntsc) || (disc != "vcd" && disc != "dvd")) {
        *error = "unsupported target '" + target + "' (pal-vcd, ntsc-vcd, pal-dvd or ntsc-dvd)";
        return false;
    }
    const DiscPreset& preset = disc == "vcd" ? kVcd : kDvd;
    SetDefault(settings.videoCodec, std::string(), std::string(preset.videoCodec));
    SetDefault(settings.audioCodec, std::string(), std::string(preset.audioCodec));
    SetDefault(settings.formatName, std::string(), std::string(preset.muxer));
    // Width and height are set together, and only when width is unset: ntsc-vcd gives 352×240,
    // pal-dvd 720×576.
    if (settings.width == 0) {
        settings.width = disc == "vcd" ? 352 : 720;
        settings.height = pal ? (disc == "vcd" ? 288 : 576) : (disc == "vcd" ? 240 : 480);
    }
    if (settings.frameRate.num == 0) {
        settings.frameRate = pal ? AVRational{25, 1} : AVRational{30000, 1001};
    }
    // The GOP follows the TV system, 15 for PAL and 18 for NTSC.
    SetDefault(settings.videoOptions, "g", pal ? "15" : "18");
    SetDefault(settings.videoBitRate, int64_t{0}, preset.videoBitRate);
    SetDefault(settings.videoOptions, "maxrate", preset.maxRate);
    SetDefault(settings.videoOptions, "minrate", preset.minRate);
    SetDefault(settings.videoOptions, "bufsize", preset.bufferSize);
    SetDefault(settings.audioBitRate, int64_t{0}, preset.audioBitRate);
    SetDefault(settings.sampleRate, 0, preset.sampleRate);
    SetDefault(settings.channels, 0, preset.channels);
    SetDefault(settings.formatOptions, "packetsize", preset.packetSize);
    SetDefault(settings.formatOptions, "muxrate", preset.muxRate);
    SetDefault(settings.pixelFormat, std::string(), std::string(preset.pixelFormat));
    if (disc == "vcd") {
        // Room for the VCD player's initial buffer: (36000 + 3 × 1200) ÷ 90000 seconds.
        settings.muxPreload = 0.44;
    }
    return true;
}
