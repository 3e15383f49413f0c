/*
 * Pulls single fields out of the probe report by finding a key text and reading what follows it;
 * the bit rates can instead come from stream values the caller passes.
 */
#include "pipeline/ProbeReportReader.h"

#include "pipeline/NumberText.h"

namespace {

const QString kDurationKey = QStringLiteral("Duration: ");
const QString kLineEnd = QStringLiteral("\r");

} // namespace

QString TextAfterKey(const QString& report, const QString& key, const QString& terminators, int scanLength) {
    const qsizetype keyAt = report.indexOf(key);
    if (keyAt < 0) {
        return {};
    }
    // Reading is capped at scanLength characters after the key, so a missing terminator never runs
    // on to the report's end.
    const QString scanned = report.mid(keyAt + key.size(), scanLength);
    for (qsizetype i = 0; i < scanned.size(); ++i) {
        if (terminators.contains(scanned[i])) {
            return scanned.left(i);
        }
    }
    return scanned;
}

QString FirstWord(const QString& text) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

QString ReportDurationText(const QString& report) {
    const qsizetype keyAt = report.indexOf(kDurationKey);
    // The 8 characters after the key, or fewer when the report ends sooner.
    return keyAt < 0 ? QString() : report.mid(keyAt + kDurationKey.size(), 8);
}

QString ReportFileSizeText(const QString& report) {
    return TextAfterKey(report, QStringLiteral("File Size: "), kLineEnd, 50).toUpper();
}

QString ReportCodecWord(const QString& report, const QString& key) {
    return FirstWord(TextAfterKey(report, key, QStringLiteral(","), 50));
}

bool IsPlausibleStreamBitRate(int64_t bitRate) {
    return bitRate > 1000 && bitRate < 5000000;
}

QString ListVideoBitrateText(const QString& report, int64_t streamBitRate) {
    if (IsPlausibleStreamBitRate(streamBitRate)) {
        return QString::number(streamBitRate / 1000);
    }
    const QString key = QStringLiteral("bitrate: ");
    const qsizetype keyAt = report.indexOf(key);
    if (keyAt < 0) {
        return {};
    }
    const qsizetype lineEnd = report.indexOf(kLineEnd, keyAt);
    // Without a line end the value runs to the report's end.
    const QString value = report.mid(keyAt + key.size(), lineEnd < 0 ? -1 : lineEnd - keyAt - key.size());
    // From "1500 kb/s", dropping four characters leaves "1500 ", which trimming makes "1500".
    return value.chopped(qMin<qsizetype>(4, value.size())).trimmed(); // drop " kb/s"
}

QString ListAudioBitrateText(int64_t audioBitRate) {
    const QString text = GeneralNumberText(audioBitRate / 1000.0);
    // A negative rate gives a text with '-': 128000 gives "128", 96500 gives "96.5", -1 gives
    // "128".
    return text.contains(QLatin1Char('-')) ? QStringLiteral("128") : text;
}

bool ReportShowsSinglePicture(const QString& report) {
    const qsizetype keyAt = report.indexOf(kDurationKey);
    // Only the first occurrence of the key is looked at.
    return keyAt >= 0 && report.mid(keyAt + kDurationKey.size(), 12) == QStringLiteral("00:00:00.040");
}
