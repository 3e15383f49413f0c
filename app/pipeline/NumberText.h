// Numbers written the way the video list and the information window show them. The decimal
// separator is always "." whatever the locale. Pure functions, any thread.
#pragma once

#include <QString>

// `value` with at most two decimals, trailing zeros and a leading zero dropped: 25 → "25",
// 29.97 → "29.97", 23.976 → "23.98", 0.5 → ".5", 0 → "".
QString TwoDecimalsText(double value);

// A frame rate num ÷ den as TwoDecimalsText; empty when either part is unknown (≤ 0).
QString FrameRateText(int numerator, int denominator);

// `value` in the shortest general form with up to 15 significant digits: 128 → "128",
// 127.999 → "127.999", -0.001 → "-0.001".
QString GeneralNumberText(double value);
