#include "output/FloatText.h"

QString FloatText(double value) {
    // QString::number never uses the locale, so the separator is always a point.
    return QString::number(value, 'g', 15);
}
