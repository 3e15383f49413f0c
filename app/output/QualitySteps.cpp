// The quality steps of the option builder: the formats of today's players (their encoder, sound,
// picture format and quality) and a quality chosen in place of a bit rate.
#include "output/OptionSteps.h"
#include "output/QualityModel.h"

namespace {

// What a format of today's players is made of: its video encoder and the codec it writes, its
// sound encoder and codec, and the options that make the encoder fast enough to wait for.
struct TModernFormat {
    const char* videoEncoder;
    const char* videoCodec; // the codec word of a source whose pictures may be copied
    const char* audioCodec;
    const char* speedOptions;
};

TModernFormat ModernFormat(int formatIndex) {
    switch (formatIndex) {
    case ofWebm:
        // libvpx's own default (cpu-used 1) takes minutes a second of HD; 4 is its "fast good".
        return {"libvpx-vp9", "vp9", "opus", "-deadline good -cpu-used 4 -row-mt 1"};
    case ofHevc:
        // hvc1: Apple's players refuse HEVC tagged hev1.
        return {"libx265", "hevc", "aac", "-preset fast -tag:v hvc1 -x265-params log-level=error"};
    case ofAv1:
    case ofWebmAv1:
    default:
        // SVT-AV1's preset 8 encodes HD at about real time on a few cores; lower ones take hours.
        return {"libsvtav1", "av1", formatIndex == ofAv1 ? "aac" : "opus", "-preset 8"};
    }
}

QString AudioEncoderFor(const TOptionWork& w, const QString& codec) {
    if (codec == QLatin1String("opus")) {
        return QStringLiteral("libopus");
    }
    return w.capabilities.HasLibfaac ? QStringLiteral("libfaac") : QStringLiteral("aac");
}

// The pictures the encoder gets: the chosen size or the source's, at the output's frame rate.
TPictureRate OutputPictures(const TOptionWork& w) {
    TPictureRate pictures;
    pictures.Width = w.width > 0 ? w.width : w.source.Width;
    pictures.Height = w.height > 0 ? w.height : w.source.Height;
    const double rate = RateValue(w.fps) > 0 ? RateValue(w.fps) : RateValue(w.source.FrameRateText);
    pictures.FramesPerSecond = rate > 0 ? rate : 25;
    return pictures;
}

// The encoder the video will have: the chosen one, else the format's default.
QString ResolvedVideoEncoder(const TOptionWork& w) {
    if (w.ext == ".mkv") {
        return QStringLiteral("libx264");
    }
    const QString chosen = w.choices.VideoEncoder.Text();
    if (chosen == "H264" || chosen == "AVC1") {
        return QStringLiteral("libx264");
    }
    return chosen == "Auto" ? w.defV : chosen.toLower();
}

// The older encoders' fixed quantiser for a quality (2 best … 31 worst).
QString QuantiserFor(const QString& quality) {
    if (quality == "High") {
        return QStringLiteral("3");
    }
    return quality == "Small" ? QStringLiteral("8") : QStringLiteral("5");
}

} // namespace

bool QualityStepTakesOver(TOptionWork& w) {
    const TOutputChoices& c = w.choices;
    if (IsModernFormat(c.Format.Index)) {
        return QualityChosen(c); // a bit rate chosen is added as any other
    }
    if (!QualityChosen(c)) {
        return false;
    }
    if (QualityEncoder(ResolvedVideoEncoder(w)) != nullptr) {
        return true; // its rate factor follows the codec options
    }
    if (c.VideoBitrate.Text() == QualityItems().front()) {
        return false; // "Same as source" without a quality mode: the source's bit rate
    }
    w.Add("-qscale " + QuantiserFor(c.VideoBitrate.Text()));
    return true;
}

void ApplyModernFormatRules(TOptionWork& w) {
    const int format = w.choices.Format.Index;
    if (!IsModernFormat(format)) {
        return;
    }
    const TModernFormat modern = ModernFormat(format);
    // Only pictures already in the format's codec are copied (a WebM source may hold VP8 or AV1).
    if (w.vcodec != "copy" || CodecWord(w.source.VideoCodec) != QLatin1String(modern.videoCodec)) {
        w.vcodec = modern.videoEncoder;
    }
    // The sound each container's players expect: Opus in WebM, AAC in MP4.
    if (w.acodec != "copy" || CodecWord(w.source.AudioCodec) != QLatin1String(modern.audioCodec)) {
        w.acodec = AudioEncoderFor(w, modern.audioCodec);
    }
    if (w.vcodec != "copy" && !FrameSizeChosen(w.choices) &&
        (w.source.Width % 2 != 0 || w.source.Height % 2 != 0)) {
        // 4:2:0 pictures have even sides; the odd last column or row goes, nothing is scaled.
        w.filters << QStringLiteral("crop=trunc(iw/2)*2:trunc(ih/2)*2:0:0");
    }
}

void AddVideoQuality(TOptionWork& w) {
    const TOutputChoices& c = w.choices;
    if (w.vcodec == "copy") {
        if (c.Format.Index == ofHevc) {
            w.Add("-tag:v hvc1"); // copied HEVC too, for Apple's players
        }
        return;
    }
    const bool modern = IsModernFormat(c.Format.Index);
    if (modern) {
        w.Add(ModernFormat(c.Format.Index).speedOptions);
        w.Add("-pix_fmt yuv420p"); // 8-bit 4:2:0, what every player of these formats decodes
    }
    if (!QualityChosen(c) || (!modern && c.Vbr)) {
        return;
    }
    const TQualityEncoder* encoder = QualityEncoder(modern ? w.vcodec : ResolvedVideoEncoder(w));
    if (encoder == nullptr) {
        return;
    }
    const int crf =
        CrfFor(*encoder, c.VideoBitrate.Text(), IntegerOr(w.source.VideoBitrateText, 0), OutputPictures(w));
    w.Add("-crf " + QString::number(crf));
}
