#include "pipeline/PersonalCopy.h"

#include <cmath>

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include "layers/MovingMarkLayer.h"
#include "layers/TextLayer.h"

TTextFieldValues FieldValuesOf(const TList_item& video, const TRecipient* recipient,
                               const QDateTime& runStarted) {
    TTextFieldValues values;
    const QLocale locale;
    values.Fixed.insert(QStringLiteral("file"), QFileInfo(video.FileName).fileName());
    values.Fixed.insert(QStringLiteral("date"), locale.toString(runStarted.date(), QLocale::ShortFormat));
    values.Fixed.insert(QStringLiteral("time"), locale.toString(runStarted.time(), QLocale::ShortFormat));
    if (recipient != nullptr) {
        for (auto column = recipient->Values.cbegin(); column != recipient->Values.cend(); ++column) {
            values.Fixed.insert(column.key(), column.value());
        }
    }
    values.FramesPerSecond = video.FramesPerSecond;
    values.StartFrame = TimecodeFrames(video.StartTimecode, video.FramesPerSecond);
    return values;
}

int64_t TimecodeFrames(const QString& timecode, double framesPerSecond) {
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,2}):(\\d{2}):(\\d{2})[:;.](\\d{2,3})$"));
    const QRegularExpressionMatch match = shape.match(timecode.trimmed());
    if (!match.hasMatch() || framesPerSecond <= 0) {
        return 0;
    }
    // Counted as the per-picture fields count (whole numbers a second, no numbers dropped), so
    // that the first picture shows the timecode the source starts at.
    const int64_t perSecond = std::max<int64_t>(1, std::llround(framesPerSecond));
    const int64_t seconds = (match.captured(1).toLongLong() * 60 + match.captured(2).toLongLong()) * 60 +
                            match.captured(3).toLongLong();
    return seconds * perSecond + match.captured(4).toLongLong();
}

void PersonaliseWatermark(const TLayerList& layers, const std::shared_ptr<const TTextFieldValues>& values,
                          int64_t durationUs, QSize frameSize) {
    // The texts first: a mark is measured with the recipient's own text in it.
    SetTextFieldValues(layers, values);
    // Each copy's marks move their own way, seeded by the recipient's id, and fit this video's
    // length and pictures (the editor planned them for the video it showed).
    const QString recipientId = values ? values->Fixed.value(QStringLiteral("id")) : QString();
    PlanMovingMarks(layers, recipientId, durationUs, frameSize);
}
