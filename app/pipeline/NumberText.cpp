/*
 * Writes numbers as text with '.' as separator, either by whole hundredths or in general form.
 */
#include "pipeline/NumberText.h"

#include "layers/Rounding.h"

QString TwoDecimalsText(double value) {
    // 23.976 gives 2398 hundredths: whole part "23", decimals "98", so "23.98"; 0.5 gives 50,
    // below 100, so no whole part and ".5".
    const int64_t hundredths = RoundHalfEven(value * 100);
    const int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
    QString text = hundredths < 0 ? QStringLiteral("-") : QString();
    if (magnitude >= 100) {
        text += QString::number(magnitude / 100);
    }
    QString decimals = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    while (decimals.endsWith(QLatin1Char('0'))) {
        decimals.chop(1);
    }
    if (!decimals.isEmpty()) {
        text += QLatin1Char('.') + decimals;
    }
    return text == QStringLiteral("-") ? QString() : text;
}

QString FrameRateText(int numerator, int denominator) {
    if (numerator <= 0 || denominator <= 0) {
        return {};
    }
    // 30000/1001 gives 29.97…, written "29.97".
    return TwoDecimalsText(static_cast<double>(numerator) / denominator);
}

QString GeneralNumberText(double value) {
    return QString::number(value, 'g', 15);
}
