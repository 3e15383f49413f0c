// The video steps of the option builder: frame size, frame rate, aspect, bit rate, encoder and
// stream copy.
#include <algorithm>
#include <cmath>

#include "output/FloatText.h"
#include "output/OptionSteps.h"

namespace {

// A source rate too low to keep (a slide show, or not measured) is replaced by film speed.
constexpr double kFilmRate = 23.976;
constexpr double kLowestKeptRate = 12;
// The fastest rate players take everywhere; a faster source keeps every second (third …) picture,
// so that motion stays even.
constexpr double kHighestKeptRate = 60;
// The least a picture needs to stay a picture rather than grey blocks: one bit for every 20
// pixels of each frame (0.05 bit per pixel) with MPEG-4 part 2 and older codecs; H.264 needs
// about half.
constexpr double kPixelsPerLeastBit = 20;
// The highest video rate a DVD allows (kbit/s).
constexpr int kDvdPeakKbits = 9000;

bool ChoosesH264(const QString& encoder) {
    return encoder == "H264" || encoder == "AVC1";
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

// The lowest video bit rate (kbit/s) that gives a watchable picture at the output's frame size
// and rate: a source's own rate can be far too low to copy (a few kbit/s of a still picture).
int LeastVideoKbits(const TOptionWork& w) {
    double width = w.width;
    double height = w.height;
    double rate = RateValue(w.fps);
    if (w.ext == ".dvd") { // the disc target sets the picture, whatever the source
        const bool pal = w.choices.Norm.Index == 0;
        width = 720;
        height = pal ? 576 : 480;
        rate = pal ? 25 : 29.97;
    }
    if (width <= 0 || height <= 0) {
        width = std::max(w.source.Width, 0);
        height = std::max(w.source.Height, 0);
    }
    if (rate <= 0) {
        rate = RateValue(w.source.FrameRateText) > 0 ? RateValue(w.source.FrameRateText) : 25;
    }
    const double pixelsPerBit = EfficientTarget(w) ? 2 * kPixelsPerLeastBit : kPixelsPerLeastBit;
    return static_cast<int>(std::ceil(width * height * rate / pixelsPerBit / 1000));
}

// MPEG-1/2 pictures carry one of a few standard rates, and the encoder refuses any other rate
// (29.97 is not 30000/1001); the ones between film and NTSC video.
QString NearestMpegRate(double rate) {
    static const char* const kRates[] = {"24000/1001", "24", "25", "30000/1001"};
    const char* nearest = kRates[0];
    for (const char* standard : kRates) {
        if (std::abs(RateValue(standard) - rate) < std::abs(RateValue(nearest) - rate)) {
            nearest = standard;
        }
    }
    return nearest;
}

// "Keep Original": the source's rate where players take it, film speed below that, and for a
// faster source the highest whole fraction of its rate within reach.
QString KeptFrameRate(const TList_item& source) {
    const double rate = RateValue(source.FrameRateText);
    if (rate < kLowestKeptRate) {
        return FloatText(kFilmRate);
    }
    if (rate <= kHighestKeptRate) {
        return source.FrameRateText;
    }
    return FloatText(rate / std::ceil(rate / kHighestKeptRate));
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
        w.fps = KeptFrameRate(w.source);
    }
    if (w.ext == ".mpg") {
        // Kept to the range between film and NTSC video.
        const double value = keep ? sourceRate : RateValue(chosen.Text());
        w.fps = NearestMpegRate(std::clamp(value, 23.97, 29.97));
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
    if (c.Vbr && !IsModernFormat(c.Format.Index)) {
        w.Add("-qscale 6");
        return;
    }
    if (QualityStepTakesOver(w)) {
        return;
    }
    if (w.ext == ".vcd") {
        // A Video CD has one fixed video rate, which the disc target sets; another -b:v would
        // overrule it, and the encoder refuses a rate the disc's buffer cannot hold. A fixed
        // quality (above) goes with the target.
        return;
    }
    // A rate the user chose is theirs; one derived from the source never goes below the least.
    const bool rateChosen = c.VideoBitrate.Index != 0 && !QualityChosen(c);
    int kbits = rateChosen ? IntegerOr(c.VideoBitrate.Text(), 0)
                           : std::max(SuggestedVideoKbits(w), LeastVideoKbits(w));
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
