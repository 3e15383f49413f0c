// The drawn artwork keeps its texts inside their places, whatever face stands in for the font.
#include <gtest/gtest.h>

#include <QImage>

#include "widgets/ButtonArtwork.h"
#include "widgets/WindowArtwork.h"

namespace {

bool IsLabelInk(QColor colour) {
    return colour.red() > 200 && colour.green() > 200 && colour.blue() > 200;
}

// Columns [from, to) of the normal cell that hold label ink.
int InkedColumns(const QImage& strip, int cellHeight, int from, int to) {
    int inked = 0;
    for (int x = from; x < to; ++x) {
        for (int y = 0; y < cellHeight; ++y) {
            if (IsLabelInk(strip.pixelColor(x, y))) {
                ++inked;
                break;
            }
        }
    }
    return inked;
}

TEST(ButtonArtworkTest, LabelsStayClearOfTheButtonsSides) {
    struct Case {
        const char* Label;
        int Width, Height;
    } cases[] = {
        {"Check Now", 80, 28}, // the options dialog's: wider than its button in the installed face
        {"Cancel", 84, 30},    {"Default", 84, 30}, {"OK", 80, 30}, {"Start Watermarking", 90, 24},
    };
    for (const Case& c : cases) {
        const QImage strip = MakeButtonStrip(c.Label, c.Width, c.Height);
        EXPECT_EQ(InkedColumns(strip, c.Height, 0, 3), 0) << c.Label;
        EXPECT_EQ(InkedColumns(strip, c.Height, c.Width - 3, c.Width), 0) << c.Label;
        EXPECT_GT(InkedColumns(strip, c.Height, 3, c.Width - 3), c.Width / 5) << c.Label;
    }
}

TEST(ButtonArtworkTest, CellsNarrowerThanTheLabelMarginsAreDrawn) {
    // A slider knob's cell is narrower than the label's margins on both sides.
    for (const int width : {1, 10, 13}) {
        for (const char* label : {"", "OK"}) {
            const QImage strip = MakeButtonStrip(label, width, 10);
            EXPECT_EQ(strip.size(), QSize(4 * width, 10)) << label << " " << width;
        }
    }
}

TEST(WindowArtworkTest, OptionGroupCaptionsHaveRoomAboveThem) {
    const QImage picture = MakeOptionBackground();
    int topInk = picture.height();
    for (int y = 0; y < picture.height() && topInk == picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            if (colour.blue() < 110 && colour.red() < 80) { // the captions' deep blue, not the frames
                topInk = y;
                break;
            }
        }
    }
    EXPECT_GE(topInk, 4);
    EXPECT_LT(topInk, 20); // the first caption is there
}

} // namespace
