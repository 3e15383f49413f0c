// When a conversion counts as stopping short of its source, and how that is said.
#include <gtest/gtest.h>

#include "media/engine/SourceCoverage.h"

namespace {

TEST(SourceCoverage, EndsEarlyOnlyBeyondOneSecondAndFivePercent) {
    const struct {
        int64_t convertedUs;
        int64_t expectedUs;
        bool early;
    } cases[] = {
        {3'040'000, 10'000'000, true},    // a file cut to a third
        {8'900'000, 10'000'000, true},    // 1.1 s short of 10 s
        {9'000'000, 10'000'000, false},   // 1 s short: sound or frame timing, not damage
        {0, 900'000, false},              // shorter than the slack: cannot tell
        {0, 1'100'000, true},             // no picture at all
        {95'000'000, 100'000'000, false}, // 5 % short of a long file
        {94'900'000, 100'000'000, true},  // more than 5 %
        {11'000'000, 10'000'000, false},  // past the stated length
        {-1, 10'000'000, false},          // nothing known of the pictures
        {3'000'000, -1, false},           // nor of the source's length
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EndsEarly(c.convertedUs, c.expectedUs), c.early) << c.convertedUs << " of " << c.expectedUs;
    }
}

// Tenths of a second, rounded, written with a point by integer arithmetic (no locale involved).
TEST(SourceCoverage, TextSaysHowFarItGotInTenthsOfASecond) {
    EXPECT_EQ(ShortConversionText(3'240'000, 10'000'000), "converted only 3.2 s of 10.0 s");
    EXPECT_EQ(ShortConversionText(3'050'000, 9'960'000), "converted only 3.1 s of 10.0 s");
    EXPECT_EQ(ShortConversionText(0, 125'000'000), "converted only 0.0 s of 125.0 s");
}

} // namespace
