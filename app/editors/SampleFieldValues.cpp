#include "editors/SampleFieldValues.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// The fields every text may hold, in the menu's order.
const QStringList& BuiltInFields() {
    static const QStringList fields{
        QStringLiteral("file"),     QStringLiteral("date"),  QStringLiteral("time"),
        QStringLiteral("timecode"), QStringLiteral("frame"), QStringLiteral("recipient"),
        QStringLiteral("email"),    QStringLiteral("id"),
    };
    return fields;
}

} // namespace

std::shared_ptr<const TTextFieldValues> SampleFieldValues(const TList_item* video, const QDateTime& now,
                                                          const QMap<QString, QString>& recipient) {
    auto values = std::make_shared<TTextFieldValues>();
    const QLocale locale;
    values->Fixed.insert(QStringLiteral("date"), locale.toString(now.date(), QLocale::ShortFormat));
    values->Fixed.insert(QStringLiteral("time"), locale.toString(now.time(), QLocale::ShortFormat));
    if (video != nullptr) {
        values->Fixed.insert(QStringLiteral("file"), QFileInfo(video->FileName).fileName());
        // Written with "." whatever the locale; 0 (per-picture fields as written) when unknown.
        bool ok = false;
        const double rate = video->FrameRateText.toDouble(&ok);
        values->FramesPerSecond = ok && rate > 0 ? rate : 0;
    }
    // A column named like one of the fields above wins, as the user named it.
    if (recipient.isEmpty()) {
        values->Fixed.insert(QStringLiteral("recipient"), QStringLiteral("Recipient Name"));
        values->Fixed.insert(QStringLiteral("email"), QStringLiteral("name@example.com"));
        values->Fixed.insert(QStringLiteral("id"), QStringLiteral("0001"));
    }
    for (auto column = recipient.cbegin(); column != recipient.cend(); ++column) {
        values->Fixed.insert(column.key(), column.value());
    }
    return values;
}

QStringList InsertableFields(const QStringList& recipientColumns) {
    QStringList fields = BuiltInFields();
    for (const QString& column : recipientColumns) {
        // A name with a brace could not be written as a field.
        const bool writable =
            !column.isEmpty() && !column.contains(QLatin1Char('{')) && !column.contains(QLatin1Char('}'));
        if (writable && !fields.contains(column)) {
            fields << column;
        }
    }
    return fields;
}
