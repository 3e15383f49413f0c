#include <gtest/gtest.h>

#include <vector>

#include "output/RunClock.h"

namespace {

struct TClockCase {
    const char* name;
    std::vector<int> totalPerSecond; // the total bar's value at each tick
    const char* elapsed;
    const char* remaining;
};

} // namespace

TEST(RunClockTest, EstimatesTheRemainingTimeFromTheTotalProgress) {
    const std::vector<TClockCase> cases = {
        {"a fifth after forty seconds", std::vector<int>(40, 20), "00:00:40", "00:02:40"},
        {"no progress yet", {0}, "00:00:01", "??:??:??"},
        {"unknown length (busy bar)", {-1, -1}, "00:00:02", "??:??:??"},
        {"hours are counted", std::vector<int>(100, 1), "00:01:40", "02:45:00"},
        {"halfway then done keeps the last estimate", {50, 50, 100, 100}, "00:00:04", "00:00:02"},
        {"progress after a busy start", {-1, 0, 25}, "00:00:03", "00:00:09"},
    };
    for (const TClockCase& test : cases) {
        TRunClock clock;
        clock.Reset();
        for (int value : test.totalPerSecond) {
            clock.Tick(value, 100);
        }
        EXPECT_EQ(clock.ElapsedText(), test.elapsed) << test.name;
        EXPECT_EQ(clock.RemainingText(), test.remaining) << test.name;
    }
}

TEST(RunClockTest, ResetStartsAgainFromZero) {
    TRunClock clock;
    clock.Tick(0, 100);
    EXPECT_EQ(clock.RemainingText(), "??:??:??");
    clock.Reset();
    EXPECT_EQ(clock.ElapsedText(), "00:00:00");
    EXPECT_EQ(clock.RemainingText(), "00:00:00");
}
