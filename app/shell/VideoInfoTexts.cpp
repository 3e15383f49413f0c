/*
 * Turns the probe report and the first video and audio streams into the twelve display strings.
 * Report values are cut out after their key, within a window counted from the key's first
 * character. Stream numbers are formatted directly, and audio texts holding a "-" are blanked.
 */
#include "shell/VideoInfoTexts.h"

#include <QFileInfo>

#include "pipeline/NumberText.h"
#include "pipeline/ProbeReportReader.h"

namespace {

constexpr int kValueWindow = 51; // counted from the key's first character
const QString kCommaOrLineEnd = QStringLiteral(",\r");

// A codec description ends only at a comma: "h264 (High) (avc1 / 0x31637661), yuv420p, …".
QString CodecWord(const QString& report, const QString& key) {
    // For "Video: " (7 characters), the window reaches 51 − 7 = 44 characters past the key.
    return FirstWord(TextAfterKey(report, key, QStringLiteral(","), kValueWindow - key.size()));
}

// The whole report line after "File Name: ": names may hold commas and be long.
QString FileNamePart(const QString& report) {
    const QString path = TextAfterKey(report, QStringLiteral("File Name: "), QStringLiteral("\r"), -1);
    // Only the last part of the path is kept, so the folder never shows in the box.
    return QFileInfo(path).fileName();
}

QString BitRateText(const QString& report, int64_t videoBitRate) {
    if (IsPlausibleStreamBitRate(videoBitRate)) {
        // Integer division drops the remainder, so 1 499 999 bit/s shows as "1499 kbps"; an
        // implausible stream rate falls back to the report's "bitrate: " value.
        return QStringLiteral("%1 kbps").arg(videoBitRate / 1000);
    }
    return InfoReportValue(report, QStringLiteral("bitrate: "));
}

// Texts holding "-" stand for an absent stream or an unknown value and are not shown.
QString UnlessNegative(const QString& text) {
    // A sample rate of -1, for example, gives "-1 Hz", which becomes an empty box.
    return text.contains(QLatin1Char('-')) ? QString() : text;
}

} // namespace

QString InfoReportValue(const QString& report, const QString& key) {
    return TextAfterKey(report, key, kCommaOrLineEnd, kValueWindow - static_cast<int>(key.size()));
}

TVideoInfoTexts BuildVideoInfoTexts(const QString& report, const TVideoStreamInfo& video,
                                    const TAudioStreamInfo& audio, const QDateTime& created) {
    TVideoInfoTexts texts;
    texts.FileName = FileNamePart(report);
    texts.Duration = InfoReportValue(report, QStringLiteral("Duration: "));
    texts.BitRate = BitRateText(report, video.BitRate);
    texts.FileSize = InfoReportValue(report, QStringLiteral("File Size: "));
    // An invalid time leaves the box empty rather than showing a malformed date.
    texts.Created = created.isValid() ? created.toString(QStringLiteral("yyyy-MM-dd,HH:mm:ss")) : QString();
    texts.VideoCodec = CodecWord(report, QStringLiteral("Video: "));
    texts.Resolution = QStringLiteral("%1 X %2 pixels").arg(video.Width).arg(video.Height);
    texts.FrameRate = FrameRateText(video.FrameRateNum, video.FrameRateDen) + QStringLiteral(" fps");
    texts.AudioCodec = CodecWord(report, QStringLiteral("Audio: "));
    texts.AudioBitRate = UnlessNegative(GeneralNumberText(audio.BitRate / 1000.0) + QStringLiteral(" kbps"));
    texts.SampleRate = UnlessNegative(QStringLiteral("%1 Hz").arg(audio.SampleRate));
    texts.Channels = UnlessNegative(QString::number(audio.Channels));
    return texts;
}

QDateTime FileCreationTime(const QString& path) {
    const QFileInfo info(path);
    const QDateTime born = info.birthTime();
    // birthTime is invalid where the file system keeps no creation time; the status change time is
    // used instead, and either one is turned to local time.
    return (born.isValid() ? born : info.metadataChangeTime()).toLocalTime();
}
