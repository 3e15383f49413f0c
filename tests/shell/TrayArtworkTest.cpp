// The tray's progress icons fill their dial in tenths.
#include <gtest/gtest.h>

#include "shell/TrayArtwork.h"

namespace {

int GreenPixels(const QImage& icon) {
    int count = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QColor colour = icon.pixelColor(x, y);
            count += colour.green() > 150 && colour.red() < 120 && colour.blue() < 140 ? 1 : 0;
        }
    }
    return count;
}

TEST(TrayArtworkTest, EachTenthFillsMoreOfTheDial) {
    EXPECT_EQ(GreenPixels(TrayIconImage(0)), 0);
    int previous = 0;
    for (int index = 1; index < kTrayIconCount; ++index) {
        const int filled = GreenPixels(TrayIconImage(index));
        EXPECT_GT(filled, previous) << "icon " << index;
        previous = filled;
    }
    // Half the run fills about half of what the finished run does.
    EXPECT_NEAR(GreenPixels(TrayIconImage(5)), previous / 2, previous / 10);
    EXPECT_EQ(TrayIconImage(14), TrayIconImage(10)); // out of range: clamped
    EXPECT_EQ(TrayIconImage(-3), TrayIconImage(0));
}

} // namespace
