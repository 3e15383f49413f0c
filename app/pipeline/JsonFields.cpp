/*
 * Carries out the reader's checks and the writer's colour text. Each reader method fetches its
 * value through Field, which returns an undefined value both for an absent key and once an error
 * is recorded. So a missing field keeps the caller's value, and after the first failure every
 * later read leaves its value untouched. Fail keeps only the first message.
 */
#include "pipeline/JsonFields.h"

#include <cmath>

#include <QColor>
#include <QJsonValue>

// Built from the red, green and blue bytes alone, so the alpha byte never reaches the text.
QString TJsonFieldWriter::ColourText(QRgb value) {
    return QColor(qRed(value), qGreen(value), qBlue(value)).name(QColor::HexRgb);
}

QJsonValue TJsonFieldReader::Field(const char* key) const {
    if (!Ok()) {
        return QJsonValue(QJsonValue::Undefined);
    }
    return object_.value(QLatin1String(key));
}

// A second failure is dropped: with where "layer" and key "x", the error stays "layer.x: a number
// is expected".
void TJsonFieldReader::Fail(const QString& key, const QString& problem) {
    if (Ok()) {
        error_ = where_ + "." + key + ": " + problem;
    }
}

void TJsonFieldReader::Double(const char* key, double& value, double low, double high) {
    const QJsonValue field = Field(key);
    if (field.isUndefined()) {
        return;
    }
    if (!field.isDouble()) {
        Fail(key, QStringLiteral("a number is expected"));
        return;
    }
    const double read = field.toDouble();
    // A NaN would slip past both range comparisons, since every comparison with it is false.
    if (!std::isfinite(read) || read < low || read > high) {
        Fail(key, QStringLiteral("%1 is outside %2..%3").arg(read).arg(low).arg(high));
        return;
    }
    value = read;
}

bool TJsonFieldReader::ReadInteger(const char* key, int64_t low, int64_t high, int64_t& value) {
    const QJsonValue field = Field(key);
    if (field.isUndefined()) {
        return false;
    }
    const double read = field.toDouble();
    // The fractional test rejects 2.5 (floor gives 2), while 3.0 passes.
    if (!field.isDouble() || !std::isfinite(read) || read != std::floor(read)) {
        Fail(key, QStringLiteral("a whole number is expected"));
        return false;
    }
    // Compared as doubles: a huge value must not overflow on its way to an integer.
    if (read < static_cast<double>(low) || read > static_cast<double>(high)) {
        // Printed with 17 significant digits, so a large value shows all its digits instead of a
        // rounded exponent form.
        Fail(key, QStringLiteral("%1 is outside %2..%3").arg(read, 0, 'g', 17).arg(low).arg(high));
        return false;
    }
    // The value has passed the low..high check, so this conversion stays within the target range.
    value = static_cast<int64_t>(read);
    return true;
}

void TJsonFieldReader::Bool(const char* key, bool& value) {
    const QJsonValue field = Field(key);
    if (field.isUndefined()) {
        return;
    }
    if (!field.isBool()) {
        Fail(key, QStringLiteral("true or false is expected"));
        return;
    }
    value = field.toBool();
}

void TJsonFieldReader::String(const char* key, QString& value, int maxLength) {
    const QJsonValue field = Field(key);
    if (field.isUndefined()) {
        return;
    }
    if (!field.isString()) {
        Fail(key, QStringLiteral("a string is expected"));
        return;
    }
    const QString read = field.toString();
    if (read.size() > maxLength) {
        Fail(key, QStringLiteral("longer than %1 characters").arg(maxLength));
        return;
    }
    value = read;
}

void TJsonFieldReader::Colour(const char* key, QRgb& value) {
    const QJsonValue field = Field(key);
    if (field.isUndefined()) {
        return;
    }
    const QString text = field.toString();
    // Only "#rrggbb": QColor would also accept names and other forms the writer never produces.
    static const QString kDigits = QStringLiteral("0123456789abcdefABCDEF");
    // A non-string field reads as an empty text here, so the isString test already rejects it.
    bool wellFormed = field.isString() && text.size() == 7 && text[0] == QLatin1Char('#');
    for (int i = 1; wellFormed && i < 7; ++i) {
        wellFormed = kDigits.contains(text[i]);
    }
    if (!wellFormed) {
        Fail(key, QStringLiteral("a colour \"#rrggbb\" is expected"));
        return;
    }
    // The colour comes back fully opaque, matching the writer, which drops the alpha byte.
    value = QColor(text).rgb();
}
