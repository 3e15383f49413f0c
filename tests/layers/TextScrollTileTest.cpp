// The scrolling and tiled modes of a text layer, and the fading edges of the scrolling window.
#include <gtest/gtest.h>

#include <cstring>

#include "TextTestSupport.h"
#include "layers/Compositing.h"
#include "layers/TextFade.h"
#include "layers/TiledSquare.h"

namespace {

// A one-block text scrolling through a 200-pixel window whose top-left is at the frame's left edge.
std::unique_ptr<TTextLayer> NewScroller(const QStringList& lines, bool vertical = false) {
    auto layer = NewLayer(lines);
    layer->X = 0;
    layer->Y = vertical ? 20 : 50;
    layer->Scrolling = true;
    layer->ScrollDirection = vertical ? 1 : 0;
    return layer;
}

// Where the ink starts along the scrolling axis at `time`.
int InkStart(TTextLayer& layer, int64_t time, int width = 320, int height = 300) {
    TFastBMP frame = Frame(width, height);
    layer.Draw(frame, true, time);
    const QRect ink = InkBox(frame);
    return layer.ScrollDirection == 1 ? ink.top() : ink.left();
}

// Starts of the ink runs down one column.
std::vector<int> ColumnRunStarts(const TFastBMP& frame, int x) {
    std::vector<int> starts;
    for (int y = 0; y < frame.Height(); ++y) {
        if (Inked(frame, x, y) && (y == 0 || !Inked(frame, x, y - 1))) {
            starts.push_back(y);
        }
    }
    return starts;
}

} // namespace

TEST(TextScrolling, MovesAThousandOverSpeedPixelsPerSecondFromTheFirstKey) {
    for (const bool vertical : {false, true}) {
        auto layer = NewScroller({kBlock}, vertical);
        EXPECT_EQ(InkStart(*layer, 5 * kSecond) - InkStart(*layer, 6 * kSecond), 20) << vertical;
        layer->ScrollSpeed = 100;
        EXPECT_EQ(InkStart(*layer, 5 * kSecond) - InkStart(*layer, 6 * kSecond), 10) << vertical;
        // With key frames the clock starts at the first key.
        const int unkeyed = InkStart(*layer, 3 * kSecond);
        layer->KeyTime = 2 * kSecond;
        layer->AddKeyFrame();
        EXPECT_EQ(InkStart(*layer, 5 * kSecond), unkeyed) << vertical;
    }
}

TEST(TextScrolling, LoopCopiesFollowOneBlockApartAndWithoutLoopTheWindowEmpties) {
    auto layer = NewScroller({kBlock + "  "});
    const int64_t late = 60 * kSecond; // 1200 pixels on: the text itself is long gone
    TFastBMP frame = Frame(320, 100);
    layer->Draw(frame, true, late);
    EXPECT_TRUE(InkBox(frame).isEmpty());

    layer->ScrollLoop = true;
    layer->Draw(frame, true, late);
    const QRect window = AsRect(layer->DrawnRect);
    const std::vector<int> starts = RunStarts(frame, InkBox(frame).center().y());
    ASSERT_GE(starts.size(), 4u);
    for (size_t i = 2; i < starts.size(); ++i) { // the first run may be cut by the window's edge
        EXPECT_EQ(starts[i] - starts[i - 1], layer->BlockWidth);
    }
    EXPECT_LT(starts.front(), layer->BlockWidth);                 // filled from the left edge ...
    EXPECT_GT(starts.back(), window.right() - layer->BlockWidth); // ... to the right one
}

TEST(TextScrolling, VerticalLoopRepeatsTheBlockEveryLinesTimesPitch) {
    auto layer = NewScroller({kBlock, kBlock}, true);
    layer->LineSpacing = 6;
    layer->ScrollLoop = true;
    TFastBMP frame = Frame(100, 300);
    layer->Draw(frame, true, 40 * kSecond);
    const int pitch = layer->LineHeight + 6;
    const std::vector<int> starts = ColumnRunStarts(frame, InkBox(frame).center().x());
    ASSERT_GE(starts.size(), 4u);
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_NEAR(starts[i] - starts[i - 1], pitch, 1); // 2 × pitch per copy, one pitch per line
    }
}

TEST(TextScrolling, LinesWithAShadowThrownUpStayInsideTheWindow) {
    auto layer = NewScroller({kBlock, kBlock});
    layer->Shadow = true;
    layer->ShadowColor = qRgb(0, 0, 255);
    layer->ShadowOffset = -3;
    TFastBMP frame = Frame(320, 150);
    layer->Draw(frame, true, 5 * kSecond);
    const QRect window = AsRect(layer->DrawnRect).adjusted(0, -5, 0, -5); // laid 5 pixels above the box
    const std::vector<int> starts = ColumnRunStarts(frame, InkBox(frame).center().x());
    ASSERT_EQ(starts.size(), 2u); // both lines, each with its shadow joined on
    EXPECT_TRUE(window.contains(InkBox(frame)));
}

TEST(TextScrolling, DashedWindowOutlineOnlyInTheEditor) {
    auto layer = NewScroller({kBlock});
    for (const bool final : {false, true}) {
        TFastBMP frame = Frame(320, 100);
        layer->Draw(frame, final, 0); // the text has not entered yet
        const int top = layer->DrawnRect.Top - 5;
        for (int x = 0; x < 20; ++x) {
            const bool white = (x / 5) % 2 == 0;
            // White over black at full coverage mixes to 254.
            EXPECT_EQ(frame.Pixel(x, top)[1], final || !white ? 0 : 254) << "x " << x << " final " << final;
        }
    }
}

TEST(TextScrolling, FadesReachZeroAtTheEdges) {
    struct Case {
        bool vertical, fadeIn, fadeOut;
        int position;
        int expected; // mask value at that column (row, when vertical) of a 40-long window
    };
    // A quarter of 40 is 10 positions; each step is 25.5, and halves round to even.
    const Case cases[] = {
        {false, true, false, 39, 0},   {false, true, false, 30, 229}, {false, true, false, 29, 255},
        {false, false, true, 0, 0},    {false, false, true, 1, 25},   {false, false, true, 9, 229},
        {false, false, true, 10, 255}, {true, true, false, 39, 0},    {true, false, true, 0, 0},
        {true, true, true, 20, 255},
    };
    for (const Case& c : cases) {
        TFastBMP mask(c.vertical ? 3 : 40, c.vertical ? 40 : 3);
        mask.Fill(255);
        ApplyScrollFades(mask, c.vertical, c.fadeIn, c.fadeOut);
        const uint8_t* pixel = c.vertical ? mask.Pixel(1, c.position) : mask.Pixel(c.position, 1);
        EXPECT_EQ(pixel[0], c.expected) << c.vertical << c.fadeIn << c.fadeOut << " at " << c.position;
        EXPECT_EQ(pixel[2], pixel[0]);
    }
}

TEST(TextTiling, CoversTheWholeFrameTurnedOrNot) {
    for (const int rotation : {0, 30, 45}) {
        auto layer = NewLayer({kBlock + kBlock});
        layer->Tiled = 1;
        layer->LineSpacing = -6; // pack the rows so every small cell catches some ink
        layer->Rotation = rotation;
        layer->DrawnRect = {1, 2, 3, 4};
        TFastBMP frame = Frame(64, 48);
        layer->Draw(frame, true, 0);
        for (int cy = 0; cy < 48; cy += 12) {
            for (int cx = 0; cx < 64; cx += 12) {
                EXPECT_FALSE(InkBox(frame, QRect(cx, cy, 12, 12)).isEmpty())
                    << "no ink in the cell at " << cx << "," << cy << " turned " << rotation;
            }
        }
        EXPECT_EQ(layer->DrawnRect, (TDrawnRect{1, 2, 3, 4})); // tiling leaves the box alone
    }
}

TEST(TextTiling, OnlyPositiveRotationsTurnTheTiles) {
    const auto render = [](int rotation) {
        auto layer = NewLayer({"Lumetra"});
        layer->Tiled = 1;
        layer->TileGap = 5;
        layer->Rotation = rotation;
        TFastBMP frame = Frame(64, 48);
        layer->Draw(frame, true, 0);
        return frame;
    };
    const TFastBMP straight = render(0);
    const size_t bytes = static_cast<size_t>(straight.Stride()) * straight.Height();
    EXPECT_EQ(0, std::memcmp(straight.Row(0), render(-30).Row(0), bytes));
    EXPECT_NE(0, std::memcmp(straight.Row(0), render(30).Row(0), bytes));
}

TEST(TextTiling, KeptPartOfTheSquareGivesTheWholeSquaresPixels) {
    // A tile with a ramp of colours and coverage, laid through the kept part and through the
    // whole square of side 2 × frame width, straight and turned, on frames of odd and tall shapes.
    TFastBMP tile(7, 5), tileMask(7, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7 * 3; ++x) {
            tile.Row(y)[x] = static_cast<uint8_t>(40 * y + 9 * x);
            tileMask.Row(y)[x] = static_cast<uint8_t>(255 - 30 * (x / 3) - 11 * y);
        }
    }
    for (const QSize size : {QSize(64, 48), QSize(63, 47), QSize(48, 64), QSize(20, 90)}) {
        for (const int rotation : {0, 30, 90, 137, 359}) {
            TFastBMP viaPart(size.width(), size.height()), viaWhole(size.width(), size.height());
            const int side = 2 * size.width();
            TTiledSquare part = BuildTiledSquare(tile, tileMask, 2, size, side);
            LayTiledSquare(part, viaPart, bmNormal, rotation > 0, rotation, 230);

            TFastBMP square(side, side), squareMask(side, side);
            Tile(tile, square, 2);
            Tile(tileMask, squareMask, 2);
            if (rotation > 0) {
                CompositeRotated(square, squareMask, viaWhole, true, rotation, 230, size.height() / 2,
                                 size.width() / 2);
            } else {
                Composite(square, squareMask, viaWhole, 230, size.height() / 2 - side / 2,
                          size.width() / 2 - side / 2);
            }
            const size_t bytes = static_cast<size_t>(viaPart.Stride()) * viaPart.Height();
            EXPECT_EQ(0, std::memcmp(viaPart.Row(0), viaWhole.Row(0), bytes))
                << size.width() << "x" << size.height() << " turned " << rotation;
        }
    }
}

// The tiled text keeps its square and its turned tiles between draws; after any change the kept
// layer must draw what a new layer with the same values draws.
TEST(TextTiling, KeptTilesFollowEveryChange) {
    struct Step {
        const char* change;
        QString text;
        int rotation, opacity, gap;
    };
    const Step steps[] = {
        {"first draw", "Lumetra", 30, 255, 4},  {"same again", "Lumetra", 30, 255, 4},
        {"kept sample", "Lumetra", 30, 255, 4}, {"opacity", "Lumetra", 30, 140, 4},
        {"rotation", "Lumetra", 50, 140, 4},    {"rotation kept", "Lumetra", 50, 140, 4},
        {"gap", "Lumetra", 50, 140, 9},         {"text", "Norvane", 50, 140, 9},
        {"straight", "Norvane", 0, 140, 9},
    };
    auto kept = NewLayer({"Lumetra"});
    for (const Step& step : steps) {
        auto fresh = NewLayer({step.text});
        kept->Lines = QStringList{step.text};
        for (TTextLayer* layer : {kept.get(), fresh.get()}) {
            layer->Tiled = 1;
            layer->Rotation = step.rotation;
            layer->Opacity = step.opacity;
            layer->TileGap = step.gap;
        }
        TFastBMP viaKept = Frame(90, 64, 4), viaFresh = Frame(90, 64, 4);
        kept->Draw(viaKept, true, 0);
        fresh->Draw(viaFresh, true, 0);
        const size_t bytes = static_cast<size_t>(viaKept.Stride()) * viaKept.Height();
        EXPECT_EQ(0, std::memcmp(viaKept.Row(0), viaFresh.Row(0), bytes)) << step.change;
    }
}
