// How much of its source a conversion covered: a damaged or cut file whose index still promises
// its whole length decodes to an early end, and that must not pass for a complete conversion.
// Plain arithmetic, free of FFmpeg.
#pragma once

#include <cstdint>
#include <string>

// True when pictures ending at `convertedUs` stop short of a source expected to last `expectedUs`
// by more than 1 s and more than 5 % of that length. The slack absorbs the small differences
// between a file's stated length and its last picture (sound running on a little past the
// picture, variable frame rates, stated lengths that are estimates). False when either time is
// unknown (negative).
bool EndsEarly(int64_t convertedUs, int64_t expectedUs);

// "converted only 3.2 s of 10.0 s": both in seconds with one decimal and a ".", whatever the
// locale.
std::string ShortConversionText(int64_t convertedUs, int64_t expectedUs);
