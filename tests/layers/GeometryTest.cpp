#include <gtest/gtest.h>

#include "layers/Geometry.h"

TEST(Geometry, PointAngleMeasuresFromDownwardsTowardsRight) {
    struct Case {
        double ay, ax, by, bx, expected;
    };
    const double tolerance = 1e-3; // zero components are nudged to 0.0001 and π is 3.1415926
    const Case cases[] = {
        {0, 0, 0, 0, 45},    // zero vector: both components become +0.0001
        {10, 0, 0, 0, 0},    // straight down
        {0, 10, 0, 0, 90},   // right
        {-10, 0, 0, 0, 180}, // up
        {0, -10, 0, 0, 270}, // left
        {5, 5, 0, 0, 45},    // down and right
        {-5, 5, 0, 0, 135},  // up and right
        {-5, -5, 0, 0, 225}, // up and left
        {5, -5, 0, 0, 315},  // down and left
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PointAngle(c.ay, c.ax, c.by, c.bx), c.expected, tolerance)
            << "A(" << c.ax << "," << c.ay << ")";
    }
}

TEST(Geometry, DistanceBoundsAndMinimumPoints) {
    EXPECT_DOUBLE_EQ(PointDistance(0, 0, 3, 4), 5);
    EXPECT_TRUE(InBounds(10, 10, 0, 0, 5, 5));
    EXPECT_TRUE(InBounds(0, 0, 10, 10, 10, 0)); // the edges count, thanks to the slack
    EXPECT_FALSE(InBounds(0, 0, 10, 10, 10.001, 5));
    const TArrayOfFixedPoint points = {{5 << 16, 7 << 16}, {2 << 16, 9 << 16}, {-1 << 16, 1 << 16}};
    EXPECT_EQ(MinPointX(points, 1), 2);
    EXPECT_EQ(MinPointY(points, 1), 7);
    EXPECT_EQ(MinPointX(points, 2), -1);
}
