/*
 * Tests for TRunClock, which counts elapsed seconds and estimates the remaining time from the
 * share of the run converted at each tick, and for ConvertedShare, which turns a task index and
 * its fraction into that share using the list's durations. Each case ticks once per simulated
 * second and compares the texts the dialog would show.
 */
#include <gtest/gtest.h>

#include <vector>

#include "output/RunClock.h"

namespace {

struct TClockCase {
    const char* name;
    // A negative share stands for an unknown length; 0 means nothing converted yet.
    std::vector<double> convertedPerSecond; // the share of the run converted at each tick
    const char* elapsed;
    const char* remaining;
};

} // namespace

TEST(RunClockTest, EstimatesTheRemainingTimeFromTheShareConverted) {
    // A fifth after 40 seconds makes 200 in all, 160 left; 0.01 after 100 seconds makes 10000,
    // 9900 left, shown as 02:45:00; 0.25 after 3 seconds makes 12, 9 left.
    const std::vector<TClockCase> cases = {
        {"a fifth after forty seconds", std::vector<double>(40, 0.2), "00:00:40", "00:02:40"},
        {"nothing converted yet", {0}, "00:00:01", "??:??:??"},
        {"unknown share", {-1, -1}, "00:00:02", "??:??:??"},
        {"hours are counted", std::vector<double>(100, 0.01), "00:01:40", "02:45:00"},
        {"halfway then done keeps the last estimate", {0.5, 0.5, 1, 1}, "00:00:04", "00:00:02"},
        {"a share after an unknown start", {-1, 0, 0.25}, "00:00:03", "00:00:09"},
    };
    for (const TClockCase& test : cases) {
        TRunClock clock;
        clock.Reset();
        for (double converted : test.convertedPerSecond) {
            clock.Tick(converted);
        }
        EXPECT_EQ(clock.ElapsedText(), test.elapsed) << test.name;
        EXPECT_EQ(clock.RemainingText(), test.remaining) << test.name;
    }
}

// The estimate counts the list's playing time: a long first video at a quarter is far less of a
// run of short ones than a quarter of one of six equal tasks would say, and the other way round.
TEST(RunClockTest, RemainingTimeFollowsTheListsDurations) {
    // Durations are in microseconds.
    constexpr qint64 s = 1'000'000;
    struct TShareCase {
        const char* name;
        std::vector<qint64> durations;
        int task;
        double taskFraction;
        int elapsedSeconds;
        const char* remaining; // the clock's estimate after those seconds
    } cases[] = {
        {"six equal clips, first at 24 %",
         {10 * s, 10 * s, 10 * s, 10 * s, 10 * s, 10 * s},
         0,
         0.24,
         6,
         "00:02:24"},
        {"a long first clip before five short ones",
         {120 * s, 6 * s, 6 * s, 6 * s, 6 * s, 6 * s},
         0,
         0.24,
         29,
         "00:02:02"},
        {"a short first clip before five long ones",
         {6 * s, 120 * s, 120 * s, 120 * s, 120 * s, 120 * s},
         0,
         0.5,
         3,
         "00:10:03"},
        {"the last of three, half done", {20 * s, 20 * s, 20 * s}, 2, 0.5, 50, "00:00:10"},
        {"a finished task counts whole", {20 * s, 60 * s}, 0, 1.0, 10, "00:00:30"},
        {"unknown lengths count as the known average", {30 * s, -1, 30 * s}, 1, 0.0, 10, "00:00:20"},
        {"nothing known: equal shares", {-1, 0}, 1, 0.0, 10, "00:00:10"},
        {"a fraction past the end counts as done", {10 * s, 10 * s}, 0, 1.7, 10, "00:00:10"},
        {"first task not started", {10 * s, 10 * s}, 0, 0.0, 1, "??:??:??"},
        {"a task outside the list", {10 * s}, 3, 0.5, 1, "??:??:??"},
    };
    // For example, 24 % of a 120 s clip in a 150 s list is a share of 0.192, and 29 seconds at
    // that share leave about 122 seconds, 00:02:02; unknown or zero durations count as the average
    // of the known ones, or as equal shares when none is known.
    for (const TShareCase& test : cases) {
        TRunClock clock;
        const double share = ConvertedShare(test.durations, test.task, test.taskFraction);
        for (int second = 0; second < test.elapsedSeconds; ++second) {
            clock.Tick(share);
        }
        EXPECT_EQ(clock.RemainingText(), test.remaining) << test.name << " (share " << share << ")";
    }
}

TEST(RunClockTest, ResetStartsAgainFromZero) {
    TRunClock clock;
    // Before Reset, a share of 0 leaves the remaining time unknown; after Reset both texts read
    // zero.
    clock.Tick(0);
    EXPECT_EQ(clock.RemainingText(), "??:??:??");
    clock.Reset();
    EXPECT_EQ(clock.ElapsedText(), "00:00:00");
    EXPECT_EQ(clock.RemainingText(), "00:00:00");
}
