#include "media/engine/SourceCoverage.h"

#include <algorithm>

namespace {

constexpr int64_t kSlackUs = 1'000'000;
constexpr int64_t kSlackPercent = 5;

// Tenths of a second rounded to nearest, written with integer arithmetic so that no locale can
// turn the point into a comma.
std::string Seconds(int64_t us) {
    const int64_t tenths = (std::max<int64_t>(us, 0) + 50'000) / 100'000;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

} // namespace

bool EndsEarly(int64_t convertedUs, int64_t expectedUs) {
    if (convertedUs < 0 || expectedUs <= 0) {
        return false;
    }
    const int64_t slack = std::max(kSlackUs, expectedUs / 100 * kSlackPercent);
    return expectedUs - convertedUs > slack;
}

std::string ShortConversionText(int64_t convertedUs, int64_t expectedUs) {
    return "converted only " + Seconds(convertedUs) + " s of " + Seconds(expectedUs) + " s";
}
