// Real numbers in option texts and file lengths: always with "." as the decimal separator,
// whatever the user's locale. Any thread.
#pragma once

#include <QString>

// The shortest general form with up to 15 significant digits: 23.976 → "23.976",
// 640 ÷ 480 → "1.33333333333333", 2.0 → "2".
QString FloatText(double value);
