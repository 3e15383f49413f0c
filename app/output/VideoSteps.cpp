// The video steps of the option builder: frame size, frame rate, aspect, bit rate, encoder and
// stream copy.
#include <algorithm>

#include "output/FloatText.h"
#include "output/OptionSteps.h"

namespace {

// Source frame rates the target cannot keep are replaced by film speed.
constexpr double kFilmRate = 23.976;
// The highest video rate a DVD allows (kbit/s).
constexpr int kDvdPeakKbits = 9000;

bool ChoosesH264(const QString& encoder) {
    return encoder == "H264" || encoder == "AVC1";
}

// The rate as a number; an unmeasured rate counts as 0, so it takes the low-rate replacements.
double RateValue(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

// Targets that re-encode to H.264 or MPEG-4 at a lower rate than the source's own codec needs.
bool EfficientTarget(const TOptionWork& w) {
    const QString encoder = w.choices.VideoEncoder.Text();
    const bool quickTime = w.ext == ".mp4" || w.ext == ".m4v" || w.ext == ".mov";
    return ChoosesH264(encoder) || w.ext == ".mkv" || (quickTime && encoder == "Auto");
}

// The source's video bit rate in kbit/s; 1000 when it was not measured.
int SourceVideoKbits(const TList_item& source) {
    const int kbits = IntegerOr(source.VideoBitrateText, 0);
    return kbits > 0 ? kbits : 1000;
}

// The video bit rate for keeping the source's quality (kbit/s), from the source's rate and codec
// and the target.
int SuggestedVideoKbits(const TOptionWork& w) {
    const int source = SourceVideoKbits(w.source);
    const QString codec = w.source.VideoCodec.toLower();
    const QString encoder = w.choices.VideoEncoder.Text();
    if (codec.contains("h264") || codec.contains("avc")) {
        // H.264 needs about half the rate of the older codecs for the same picture.
        const bool olderTarget = w.ext == ".mpg" || w.ext == ".asf" || w.ext == ".wmv" || w.ext == ".avi";
        const bool keepsRate = ((encoder == "Auto" || ChoosesH264(encoder)) && !olderTarget) ||
                               (w.ext == ".avi" && encoder == "H264");
        return keepsRate ? source : 2 * source;
    }
    if (w.sourceExt == ".rm" || w.sourceExt == ".rmvb") {
        return EfficientTarget(w) ? 2 * source : 4 * source;
    }
    return EfficientTarget(w) ? source / 2 : source;
}

} // namespace

void ChooseFrameSize(TOptionWork& w) {
    if (!FrameSizeChosen(w.choices)) {
        return;
    }
    w.size = w.choices.FrameSize.Text().section(' ', 0, 0);
    w.width = IntegerOr(w.size.section('x', 0, 0), 0);
    w.height = IntegerOr(w.size.section('x', 1, 1), 0);
}

void ChooseFrameRate(TOptionWork& w) {
    const TDropDown& chosen = w.choices.FrameRate;
    const bool keep = chosen.Index == 0;
    const double sourceRate = RateValue(w.source.FrameRateText);
    if (!keep) {
        w.fps = chosen.Text();
    } else {
        w.fps = (sourceRate < 12 || sourceRate >= 30) ? FloatText(kFilmRate) : w.source.FrameRateText;
    }
    if (w.ext == ".mpg") {
        // MPEG-1/2 know only the standard rates; keep to the range between film and NTSC video.
        const double value = keep ? sourceRate : RateValue(chosen.Text());
        if (value > 29.97) {
            w.fps = "29.97";
        } else if (value < 23.97) {
            w.fps = "23.97";
        } else {
            w.fps = keep ? w.source.FrameRateText : chosen.Text();
        }
    }
    if (w.ext == ".vcd" || w.ext == ".dvd") {
        w.fps.clear(); // the disc target sets it
    }
}

void ChooseAspect(TOptionWork& w) {
    if (w.choices.AspectRatio.Index != 0) {
        w.aspect = w.choices.AspectRatio.Text();
    }
}

void AddVideoBitrate(TOptionWork& w) {
    const TOutputChoices& c = w.choices;
    if (c.Vbr) {
        w.Add("-qscale 6");
        return;
    }
    if (w.ext == ".vcd") {
        // A Video CD has one fixed video rate, which the disc target sets; another -b:v would
        // overrule it, and the encoder refuses a rate the disc's buffer cannot hold. A fixed
        // quality (above) goes with the target.
        return;
    }
    int kbits = c.VideoBitrate.Index != 0 ? IntegerOr(c.VideoBitrate.Text(), 0) : SuggestedVideoKbits(w);
    if (w.ext == ".dvd") {
        kbits = std::min(kbits, kDvdPeakKbits); // the encoder refuses a mean above the disc's peak
    }
    w.Add("-b:v " + QString::number(kbits) + "k");
}

void ChooseVideoEncoder(TOptionWork& w) {
    const QString chosen = w.choices.VideoEncoder.Text();
    if (chosen != "Auto") {
        w.vcodec = chosen.toLower();
        w.defV = w.vcodec;
    }
}

// The source's pictures are copied as they are when nothing is drawn on them and neither their
// rate nor their size is to change, and the target holds their codec.
void ChooseVideoCopy(TOptionWork& w, bool hooked) {
    const TOutputChoices& c = w.choices;
    const bool keepsSize = !FrameSizeChosen(c) || (w.width == w.source.Width && w.height == w.source.Height);
    if (hooked || c.VideoBitrate.Index != 0 || c.FrameRate.Index != 0 || !keepsSize) {
        return;
    }
    const QString codec = CodecWord(w.source.VideoCodec);
    // An unknown default (empty) matches nothing.
    const bool sameEncoder =
        !w.defV.isEmpty() &&
        (codec == w.defV || w.DefaultEncoder("aaa." + codec, TMediaKind::Video) == w.defV);
    if (sameEncoder) {
        w.vcodec = "copy";
    }
    if (w.sourceExt == w.ext && c.VideoEncoder.Text() == "Auto") {
        w.vcodec = "copy";
    }
}
