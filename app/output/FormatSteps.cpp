// The per-format rules of the option builder, the codec options and the disc file names.
#include <cmath>

#include "output/FloatText.h"
#include "output/OptionSteps.h"
#include "output/OutputNaming.h"

namespace {

bool IsDisc(const QString& ext) {
    return ext == ".vcd" || ext == ".dvd";
}

// The disc type of a disc extension: ".dvd" → "dvd".
QString DiscType(const QString& ext) {
    return ext.mid(1);
}

// The AAC encoder of this FFmpeg build.
QString AacEncoder(const TEncoderCapabilities& capabilities) {
    return capabilities.HasLibfaac ? "libfaac" : "aac";
}

// RealMedia stores whole frame rates only; at a fractional rate its pictures come back with
// colliding time stamps. The next whole rate drops no picture (29.97 → 30 shows one in a
// thousand twice).
void KeepWholeRate(TOptionWork& w) {
    const double rate = RateValue(w.fps);
    if (rate > 0 && rate != std::floor(rate)) {
        w.fps = QString::number(static_cast<int>(std::ceil(rate)));
    }
}

void ApplyDiscRules(TOptionWork& w) {
    const QString prefix = w.choices.Norm.Index == 0 ? "pal-" : "ntsc-";
    w.size.clear();
    w.Add("-target " + prefix + DiscType(w.ext));
    if (!w.aspect.isEmpty()) {
        return;
    }
    if (w.source.AspectRatio > 0) {
        w.Add("-aspect " + FloatText(w.source.AspectRatio));
    } else if (w.source.Width > 0 && w.source.Height > 0) {
        w.Add("-aspect " + FloatText(static_cast<double>(w.source.Width) / w.source.Height));
    }
}

} // namespace

void ApplyFormatRules(TOptionWork& w) {
    const QString& ext = w.ext;
    if (ext == ".flv" || ext == ".swf") {
        if (w.rate != "11025" && w.rate != "22050" && w.rate != "44100") {
            w.rate = "44100"; // the only rates Flash sound knows
        }
    } else if (ext == ".mp4") {
        if (w.acodec != "copy") {
            w.acodec = AacEncoder(w.capabilities);
        }
    } else if (ext == ".mov") {
        if (w.choices.AudioEncoder.Text() == "Auto" && w.acodec != "copy") {
            w.acodec = AacEncoder(w.capabilities);
        }
    } else if (ext == ".rm") {
        KeepWholeRate(w);
    } else if (ext == ".wmv") {
        if (w.vcodec.isEmpty()) {
            w.vcodec = "wmv2";
        }
        if (w.acodec.isEmpty()) {
            w.acodec = "wmav2";
        }
    } else if (ext == ".mkv") {
        // MKV output is always H.264 from x264, the only codec its encoder list offers. The copy
        // step would otherwise pass on the video of a Matroska source whatever its codec (HEVC,
        // VP9 …), because a source with the target's own extension is always copied.
        w.vcodec = "libx264";
    } else if (ext == ".3gp") {
        w.channels = "1";
        w.rate = "8000";
        w.Add("-b:a 12.2k");
    } else if (IsDisc(ext)) {
        ApplyDiscRules(w);
    }
}

void AddCodecOptions(TOptionWork& w) {
    if (!w.channels.isEmpty()) {
        w.Add("-ac " + w.channels);
    }
    if (!w.rate.isEmpty()) {
        w.Add("-ar " + w.rate);
    }
    if (!w.fps.isEmpty()) {
        w.Add("-r " + w.fps);
    }
    if (w.acodec == "mp3") {
        w.acodec = "libmp3lame";
    }
    if (!w.acodec.isEmpty()) {
        w.Add("-c:a " + w.acodec);
    }
    if (w.acodec == "aac") {
        w.Add("-astrict experimental");
    }
    if (w.vcodec == "xvid") {
        w.vcodec = "libxvid";
    } else if (w.vcodec == "x264" || w.vcodec == "h264") {
        w.vcodec = "libx264";
    } else if (w.vcodec == "divx") {
        // DivX is MPEG-4 part 2 under its own four-character code.
        w.vcodec.clear();
        w.Add("-c:v mpeg4 -tag:v DIVX -vstrict unofficial");
        if (w.fps.isEmpty()) {
            w.Add("-r 15000/1001");
        }
    }
    if (!w.vcodec.isEmpty()) {
        w.Add("-c:v " + w.vcodec);
    }
}

void ApplyDiscNaming(TOptionWork& w) {
    if (IsDisc(w.ext)) {
        w.ext = OutputNameEnding(w.choices);
    }
}
