// The moving mark: always wholly inside the frame and off its centre third, out of sight when it
// jumps, the same places for the same seed and other places for another.
#include <gtest/gtest.h>

#include <QRect>

#include "layers/MovingMark.h"

namespace {

TMarkSettings Settings(const QString& seed) {
    TMarkSettings settings;
    settings.Seed = seed;
    settings.DurationUs = 200'000'000; // ten places
    settings.PeriodUs = 20'000'000;
    settings.Opacity = 60;
    return settings;
}

TEST(MovingMark, StaysInsideAndOffTheCentreAndHidesItsJumps) {
    const struct {
        QSize frame;
        QSize mark;
    } cases[] = {{{1280, 720}, {200, 40}}, {{1080, 1920}, {300, 80}}, {{426, 240}, {100, 20}}};
    for (const auto& c : cases) {
        const std::vector<TMarkStop> stops = PlanMovingMark(Settings("17"), c.mark, c.frame);
        ASSERT_EQ(stops.size(), 40u);
        const QRect centre(c.frame.width() / 3, c.frame.height() / 3,
                           c.frame.width() - 2 * (c.frame.width() / 3),
                           c.frame.height() - 2 * (c.frame.height() / 3));
        for (size_t i = 0; i < stops.size(); ++i) {
            const QRect mark(stops[i].Position, c.mark);
            EXPECT_TRUE(QRect(QPoint(0, 0), c.frame).contains(mark)) << i;
            EXPECT_FALSE(mark.intersects(centre)) << i;
            if (i > 0) {
                EXPECT_GE(stops[i].TimeUs, stops[i - 1].TimeUs);
                // A move between two stops happens only while the mark is out of sight.
                if (stops[i].Position != stops[i - 1].Position) {
                    EXPECT_EQ(stops[i - 1].Opacity, 0) << i;
                    EXPECT_EQ(stops[i].Opacity, 0) << i;
                }
            }
        }
        EXPECT_EQ(stops[1].Opacity, 60);
    }
}

TEST(MovingMark, TheSeedDecidesThePlaces) {
    const QSize frame(1280, 720), mark(200, 40);
    const auto places = [&](const QString& seed) {
        std::vector<QPoint> result;
        for (const TMarkStop& stop : PlanMovingMark(Settings(seed), mark, frame)) {
            result.push_back(stop.Position);
        }
        return result;
    };
    EXPECT_EQ(places("17"), places("17"));
    EXPECT_NE(places("17"), places("18"));
}

} // namespace
