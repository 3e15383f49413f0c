#include "output/SizeEstimate.h"

#include <cmath>

#include <QRegularExpression>

#include "output/OptionSteps.h"
#include "output/QualityModel.h"

namespace {

// What containers add to the streams (headers, index, interleaving): about one per cent.
constexpr double kContainerShare = 1.01;
// The disc targets' fixed rates (kbit/s): Video CD video and sound, DVD sound.
constexpr double kVcdVideoKbits = 1150, kVcdAudioKbits = 224, kDvdAudioKbits = 448;
// MPEG-4 part 2 (and, roughly, the older codecs) at a fixed quantiser, measured with ffmpeg's
// mpeg4 encoder on the same 1280x720 25 fps test picture as the quality encoders: 4416 kbit/s at
// quantiser 6, 7086 at 3, so the rate goes with the quantiser to the power -0.68.
constexpr double kQuantiserReferenceKbits = 4416;
constexpr double kQuantiserReference = 6;
constexpr double kQuantiserExponent = 0.68;

// The option text's words with their values: "-b:v" → "1500k". A quoted value keeps its blanks.
QHash<QString, QString> OptionValues(const QString& text) {
    static const QRegularExpression word(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    QHash<QString, QString> values;
    QString name;
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        const QString token = found.captured(1).isNull() ? found.captured(2) : found.captured(1);
        if (found.captured(1).isNull() && token.size() > 1 && token[0] == '-' && token[1].isLetter()) {
            name = token;
            values.insert(name, QString());
        } else if (!name.isEmpty()) {
            values[name] = token;
            name.clear();
        }
    }
    return values;
}

double Kbits(const QString& rate) {
    return RateValue(QString(rate).remove('k'));
}

// The pictures the encoder gets, from the scale filter and -r, else the source's.
TPictureRate EncodedPictures(const QHash<QString, QString>& options, const TList_item& source) {
    TPictureRate pictures{source.Width, source.Height, RateValue(source.FrameRateText)};
    static const QRegularExpression scale(QStringLiteral("scale=(\\d+):(\\d+)"));
    const auto size = scale.match(options.value("-vf"));
    if (size.hasMatch()) {
        pictures.Width = size.captured(1).toInt();
        pictures.Height = size.captured(2).toInt();
    }
    if (RateValue(options.value("-r")) > 0) {
        pictures.FramesPerSecond = RateValue(options.value("-r"));
    }
    if (pictures.FramesPerSecond <= 0) {
        pictures.FramesPerSecond = 25;
    }
    return pictures;
}

double VideoKbits(const QHash<QString, QString>& options, const TList_item& source, const QString& encoder) {
    if (options.contains("-vn")) {
        return 0;
    }
    if (encoder == "copy") {
        return IntegerOr(source.VideoBitrateText, 0);
    }
    const TPictureRate pictures = EncodedPictures(options, source);
    const TQualityEncoder* quality = QualityEncoder(encoder);
    if (quality != nullptr && options.contains("-crf")) {
        return ExpectedKbits(*quality, options.value("-crf").toInt(), pictures);
    }
    if (options.contains("-b:v")) {
        return Kbits(options.value("-b:v"));
    }
    if (options.value("-target").endsWith(QLatin1String("vcd"))) {
        return kVcdVideoKbits;
    }
    if (options.contains("-qscale")) {
        TQualityEncoder perQuantiser{"", 0, 0, 0, 0, 0, kQuantiserReferenceKbits, 0, 1};
        const double quantiser = std::max(1.0, options.value("-qscale").toDouble());
        return ExpectedKbits(perQuantiser, 0, pictures) *
               std::pow(kQuantiserReference / quantiser, kQuantiserExponent);
    }
    return IntegerOr(source.VideoBitrateText, 0);
}

double AudioKbits(const QHash<QString, QString>& options, const TList_item& source) {
    if (options.contains("-an")) {
        return 0;
    }
    if (options.value("-c:a") == "copy") {
        return IntegerOr(source.AudioBitrateText, 128);
    }
    if (options.contains("-b:a")) {
        return Kbits(options.value("-b:a"));
    }
    const QString target = options.value("-target");
    if (target.endsWith(QLatin1String("vcd"))) {
        return kVcdAudioKbits;
    }
    return target.endsWith(QLatin1String("dvd")) ? kDvdAudioKbits : 128;
}

} // namespace

int64_t EstimatedOutputBytes(const TOutputChoices& choices, const TList_item& source, bool videoHook,
                             const TEncoderCapabilities& capabilities) {
    if (source.Duration <= 0) {
        return -1;
    }
    TOutputChoices copy = choices; // the builder completes the folder's text
    const TOutputOptions output = BuildOutputOptions(copy, source, videoHook, capabilities);
    const QHash<QString, QString> options = OptionValues(output.OptionText);
    QString encoder = options.value("-c:v");
    if (encoder.isEmpty() && capabilities.DefaultEncoderFor) {
        encoder = capabilities.DefaultEncoderFor(output.FileName, TMediaKind::Video);
    }
    const double kbits = VideoKbits(options, source, encoder) + AudioKbits(options, source);
    const double seconds = static_cast<double>(source.Duration) / 1e6;
    return static_cast<int64_t>(std::llround(kbits * 1000 / 8 * seconds * kContainerShare));
}

QString FileSizeText(int64_t bytes) {
    constexpr double kKilo = 1024;
    if (bytes < kKilo * kKilo) {
        // A file of a few bytes is not shown as empty.
        return QStringLiteral("%1 KB").arg(bytes == 0 ? 0
                                                      : std::max<int64_t>(1, std::llround(bytes / kKilo)));
    }
    if (bytes < kKilo * kKilo * kKilo) {
        return QStringLiteral("%1 MB").arg(bytes / (kKilo * kKilo), 0, 'f', 1);
    }
    return QStringLiteral("%1 GB").arg(bytes / (kKilo * kKilo * kKilo), 0, 'f', 2);
}

QString EstimateText(const std::vector<int64_t>& bytes) {
    if (bytes.empty()) {
        return {};
    }
    int64_t total = 0;
    int unknown = 0;
    for (const int64_t size : bytes) {
        if (size < 0) {
            ++unknown;
        } else {
            total += size;
        }
    }
    const int count = static_cast<int>(bytes.size());
    if (unknown == count) {
        return QStringLiteral("Estimated size: unknown");
    }
    QString text = QStringLiteral("Estimated size: about ") + FileSizeText(total);
    if (unknown > 0) {
        text += QStringLiteral(" (%1 of %2 videos of unknown length)").arg(unknown).arg(count);
    }
    return text;
}
