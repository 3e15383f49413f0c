/*
 * Checks the button fade's arithmetic and stepping: how FadeProduct rounds, how many steps a full
 * fade in or out takes and where it ends, turning back part-way, Press, and the per-byte blend of
 * two cells. RunFade calls Start once and then Tick until a tick reports Finished. The same
 * TButtonFade object keeps its level between runs, so the fade out begins where the fade in
 * stopped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "widgets/ButtonFade.h"

namespace {

// Runs a fade to its end; returns the levels blended on the way.
std::vector<int> RunFade(TButtonFade& fade, TFadeDirection direction, TFadeTick& last) {
    std::vector<int> levels;
    fade.Start(direction);
    // The do-while keeps the tick that reports Finished, so that tick's BlendLevel is the last
    // entry.
    do {
        last = fade.Tick();
        levels.push_back(last.BlendLevel);
    } while (!last.Finished);
    return levels;
}

} // namespace

TEST(ButtonFade, ProductsFloorLikeAnArithmeticShift) {
    struct Case {
        int level, difference, product;
    };
    // Worked: 255 × 255 = 65025, and >> 8 gives 254. −65025 >> 8 gives −255, a floor, where
    // truncation towards zero would give −254. 10 × −25 = −250 floors to −1, while 10 × 25 = 250
    // becomes 0.
    const Case cases[] = {{0, 255, 0},   {255, 255, 254}, {255, -255, -255}, {128, -1, -1},
                          {10, -25, -1}, {10, 25, 0},     {200, 100, 78},    {1, -255, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(FadeProduct(c.level, c.difference), c.product) << c.level << " × " << c.difference;
    }
}

TEST(ButtonFade, FadeInAndOutRunTwentySixStepsEach) {
    TButtonFade fade;
    TFadeTick last{};
    // The fade in blends 0, 10 … 250, which is 26 levels, and leaves the level at 255.
    const std::vector<int> in = RunFade(fade, TFadeDirection::In, last);
    ASSERT_EQ(in.size(), 26u);
    EXPECT_EQ(in.front(), 0);
    EXPECT_EQ(in.back(), 250);
    EXPECT_EQ(last.FinalCell, 1);
    EXPECT_EQ(fade.Level(), 255);
    EXPECT_FALSE(fade.Running());

    const std::vector<int> out = RunFade(fade, TFadeDirection::Out, last);
    ASSERT_EQ(out.size(), 26u);
    // The fade out starts from the 255 that the fade in left and steps 255, 245 … 5.
    EXPECT_EQ(out.front(), 255);
    EXPECT_EQ(out.back(), 5);
    EXPECT_EQ(last.FinalCell, 0);
    EXPECT_EQ(fade.Level(), 0);
}

TEST(ButtonFade, TurningBackStartsFromTheLevelReached) {
    TButtonFade fade;
    fade.Start(TFadeDirection::In);
    for (int i = 0; i < 4; ++i) {
        fade.Tick();
    }
    // Four ticks blended 0, 10, 20 and 30, and the level has already moved on to 40, which is what
    // the first Out tick blends.
    EXPECT_EQ(fade.Level(), 40);
    fade.Start(TFadeDirection::Out);
    EXPECT_EQ(fade.Tick().BlendLevel, 40);
    EXPECT_EQ(fade.Tick().BlendLevel, 30);

    fade.Press(); // a click leaves the button at the hover level
    EXPECT_FALSE(fade.Running());
    fade.Start(TFadeDirection::Out);
    EXPECT_EQ(fade.Tick().BlendLevel, 255);
}

TEST(ButtonFade, BlendMovesEachByteTowardsTheHoverCell) {
    QImage normal(3, 2, QImage::Format_RGB888);
    QImage hover(3, 2, QImage::Format_RGB888);
    normal.fill(QColor(0, 200, 100));
    hover.fill(QColor(255, 0, 100));
    struct Case {
        int level;
        QColor expected;
    };
    // 0 + (128 × 255) >> 8 = 127; 200 + (128 × −200) >> 8 = 100; a zero difference stays put.
    const Case cases[] = {{0, QColor(0, 200, 100)}, {128, QColor(127, 100, 100)}, {255, QColor(254, 0, 100)}};
    for (const Case& c : cases) {
        const QImage blend = BlendCells(normal, hover, c.level);
        ASSERT_EQ(blend.size(), normal.size());
        EXPECT_EQ(blend.pixelColor(2, 1), c.expected) << c.level;
        EXPECT_EQ(blend.pixelColor(0, 0), c.expected) << c.level;
    }
}
