// Text layers rendered onto small frames; the checks look at where ink lands and at chosen
// pixels, not at whole images, so they hold across font versions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "TextTestSupport.h"

TEST(TextLayer, EmptyTextDrawsNothingAndKeepsItsDrawTime) {
    auto layer = NewLayer({});
    TFastBMP frame = Frame(64, 48);
    layer->Draw(frame, true, 5 * kSecond);
    EXPECT_EQ(layer->LastDrawTime, 0);
    EXPECT_TRUE(InkBox(frame).isEmpty());
}

TEST(TextLayer, BlockMetricsAndAlignment) {
    struct Case {
        bool left, centre, right;
    };
    for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}}) {
        auto layer = NewLayer({kBlock + kBlock + kBlock + kBlock, kBlock});
        layer->AlignLeft = c.left;
        layer->AlignCenter = c.centre;
        layer->AlignRight = c.right;
        TFastBMP frame = Frame(200, 120);
        layer->Draw(frame, true, 0);

        const int E = layer->LineHeight;
        ASSERT_GT(E, 15);
        EXPECT_EQ(layer->BlockHeight, 2 * E + 10);
        const int x0 = 20, y0 = 60; // 10 % and 50 %
        EXPECT_EQ(AsRect(layer->DrawnRect), QRect(x0, y0 - E, layer->BlockWidth, layer->BlockHeight));

        // The second line's one block sits at the left, the middle or the right of the first line.
        // Split between the first line's descent and the second line's ascent.
        const QRect first = InkBox(frame, QRect(0, 0, 200, y0 + 11));
        const QRect second = InkBox(frame, QRect(0, y0 + 11, 200, 120 - y0 - 11));
        const int expectedLeft = c.left     ? first.left()
                                 : c.centre ? first.left() + (layer->BlockWidth - second.width()) / 2
                                            : first.right() + 1 - second.width();
        EXPECT_NEAR(second.left(), expectedLeft, 1) << c.left << c.centre << c.right;
        EXPECT_NEAR(second.top() - first.top(), E + 10, 1); // one line pitch further down
    }
}

TEST(TextLayer, EmptyFirstLineHasTheHeightOfASpace) {
    auto spaced = NewLayer({" ", "x"});
    auto empty = NewLayer({"", "x"});
    TFastBMP frame = Frame(64, 48);
    spaced->Draw(frame, true, 0);
    empty->Draw(frame, true, 0);
    EXPECT_GT(empty->LineHeight, 0);
    EXPECT_EQ(empty->LineHeight, spaced->LineHeight);
}

TEST(TextLayer, ScaleSpacingAndAutoSizeChangeTheMeasuredBlock) {
    const auto measure = [](auto tweak) {
        auto layer = NewLayer({"Lumetra"});
        tweak(*layer);
        TFastBMP frame = Frame(64, 48);
        layer->Draw(frame, true, 0);
        return std::make_pair(layer->BlockWidth, layer->LineHeight);
    };
    const auto plain = measure([](TTextLayer&) {});
    const auto wide = measure([](TTextLayer& l) { l.ScaleW = 200; });
    const auto flat = measure([](TTextLayer& l) { l.ScaleH = 50; });
    EXPECT_NEAR(wide.first, 2 * plain.first, 1);
    EXPECT_EQ(wide.second, plain.second);
    EXPECT_NEAR(flat.second, plain.second / 2.0, 1);

    // Character spacing is kept within −5..20.
    const auto spaced = [&](int spacing) {
        return measure([=](TTextLayer& l) { l.CharSpacing = spacing; }).first;
    };
    EXPECT_EQ(spaced(100), spaced(20));
    EXPECT_EQ(spaced(-50), spaced(-5));
    EXPECT_NEAR(spaced(10) - spaced(0), 7 * 10, 1);

    // AutoSize: the font follows the frame width (64 × 0.28125 = 18) and the spacing its height.
    const auto automatic = measure([](TTextLayer& l) {
        l.AutoSize = true;
        l.AutoFontRatio = 18.0 / 64;
        l.FontSize = 50;
    });
    EXPECT_EQ(automatic, plain);
}

TEST(TextLayer, UnicodeSymbolsAndOtherScriptsFindTheirGlyphs) {
    // Symbols of the style dialog, Greek, Cyrillic, Hebrew, Arabic and Chinese (from a fallback font).
    const QString text = QString::fromUtf8("©®™ Ωμέγα Привет שלום سلام 水印");
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("No Such Font")}) {
        TTextFontCache fonts(family, 18, 0);
        const TShapedLine& line = fonts.Shape(text, 0);
        ASSERT_FALSE(line.Glyphs.empty());
        for (const TShapedGlyph& glyph : line.Glyphs) {
            EXPECT_NE(glyph.Index, 0u) << family.toStdString() << " lacks a glyph at x " << glyph.X;
        }
    }
    auto layer = NewLayer({QString::fromUtf8("水™")});
    TFastBMP frame = Frame(64, 48);
    layer->Draw(frame, true, 0);
    EXPECT_GT(InkBox(frame).width(), 20);
}

TEST(TextLayer, ShadowAtHalfOpacityAndOutlineWithOrWithoutFill) {
    struct Case {
        bool stroke, fill;
        uint8_t centreB, centreG, centreR; // the colour in the middle of the block
    };
    const Case cases[] = {
        {false, false, 255, 255, 255}, // plain white
        {true, false, 0, 0, 0},        // hollow outline: the middle stays black
        {true, true, 0, 255, 255},     // outline filled with yellow
    };
    for (const Case& c : cases) {
        auto layer = NewLayer({kBlock});
        layer->FontSize = 30;
        layer->Shadow = true;
        layer->ShadowColor = qRgb(255, 0, 0);
        layer->ShadowOffset = 12;
        layer->Stroke = c.stroke;
        layer->StrokeFill = c.fill;
        layer->StrokeWidth = 2;
        TFastBMP frame = Frame(100, 100);
        layer->Draw(frame, true, 0);
        const QRect block = InkBox(frame);
        ASSERT_FALSE(block.isEmpty());
        const int bottom = block.bottom(), right = block.right();
        // The text itself: its middle, then its left edge, which the shadow does not reach.
        const uint8_t* centre = frame.Pixel(block.left() + 10, block.top() + 14);
        EXPECT_EQ(centre[0], c.centreB);
        EXPECT_EQ(centre[1], c.centreG);
        EXPECT_EQ(centre[2], c.centreR);
        EXPECT_TRUE(Inked(frame, block.left() + 1, block.top() + 14));
        // The shadow's corner, clear of the text: red at half opacity (mixed over black).
        const uint8_t* shadow = frame.Pixel(right - 3, bottom - 3);
        if (!c.stroke || c.fill) {
            EXPECT_EQ(shadow[0], 0);
            EXPECT_NEAR(shadow[2], 128, 2);
        }
    }
}

TEST(TextLayer, PositiveRotationTurnsAnchorsAndBoxNegativeOnlyTheGlyphs) {
    // Two lines of one block each, turned a quarter counter-clockwise: the second line, one pitch
    // below the first, ends up one pitch to the right of it.
    auto turned = NewLayer({kBlock, kBlock});
    turned->X = 40;
    turned->Rotation = 90;
    TFastBMP frame = Frame(160, 120);
    turned->Draw(frame, true, 0);
    const int pitch = turned->LineHeight + 10;
    const QRect ink = InkBox(frame);
    const QRect box = AsRect(turned->DrawnRect);
    EXPECT_NEAR(box.width(), turned->BlockHeight, 2);
    EXPECT_NEAR(box.height(), turned->BlockWidth, 2);
    // The box spans the line height above each baseline; descenders may hang out of it.
    const int descent = turned->LineHeight / 3;
    EXPECT_TRUE(box.adjusted(-descent, -descent, descent, descent).contains(ink)) << "ink outside the box";
    const std::vector<int> starts = RunStarts(frame, ink.center().y());
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[1] - starts[0], pitch, 1);

    // A negative rotation turns the glyphs about their anchors but neither the anchors nor the box.
    auto negative = NewLayer({kBlock + kBlock + kBlock});
    negative->X = 40;
    negative->Rotation = -90;
    TFastBMP other = Frame(160, 120);
    negative->Draw(other, true, 0);
    EXPECT_EQ(AsRect(negative->DrawnRect).size(), QSize(negative->BlockWidth, negative->BlockHeight));
    const QRect glyphs = InkBox(other);
    EXPECT_GT(glyphs.height(), glyphs.width()); // the line now runs downwards from its anchor
    EXPECT_NEAR(glyphs.top(), 60, 2);
}

TEST(TextLayer, CircleLaysLinesOnConcentricArcs) {
    auto layer = NewLayer({"OOOOOOOOOOOOOOOOOOOO", "OOOOOOOOOO"});
    layer->X = 50;
    layer->Circle = true;
    layer->CircleRadiusX = layer->CircleRadiusY = 50;
    layer->LineSpacing = 0;
    TFastBMP frame = Frame(160, 120);
    layer->Draw(frame, true, 0);
    EXPECT_EQ(AsRect(layer->DrawnRect), QRect(30, 10, 100, 100));
    const int E = layer->LineHeight;
    // Every drawn pixel lies on the ring between the inner line's foot and the outer line's top.
    int outer = 0, inner = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            if (!Inked(frame, x, y)) {
                continue;
            }
            const double r = std::hypot(x + 0.5 - 80, y + 0.5 - 60);
            EXPECT_GT(r, 50 - E - 0.4 * E - 2);
            EXPECT_LT(r, 50 + E + 2);
            (r > 50 ? outer : inner) += 1;
        }
    }
    EXPECT_GT(outer, 100); // the first line stands outside its arc
    EXPECT_GT(inner, 100); // the second on the smaller arc inside
}

TEST(TextLayer, FramesOfEitherDepthGetTheSamePixelsAndKeepTheirAlpha) {
    auto layer = NewLayer({"Lumetra", "© 2024"});
    layer->Shadow = true;
    layer->Rotation = 30;
    TFastBMP editor = Frame(64, 48, 3);
    TFastBMP encoder = Frame(64, 48, 4);
    layer->Draw(editor, false, 0);
    layer->Draw(encoder, true, 0);
    int inked = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(0, std::memcmp(editor.Pixel(x, y), encoder.Pixel(x, y), 3)) << x << "," << y;
            ASSERT_EQ(encoder.Pixel(x, y)[3], 0) << "the frame's fourth byte is not ours";
            inked += Inked(editor, x, y);
        }
    }
    EXPECT_GT(inked, 50);
}

TEST(TextLayer, DrawsTheSameOnAWorkerThread) {
    // Two layers, so that each renders its text itself: one on the worker (as the encoder does,
    // with nothing cached from the main thread), one here.
    auto onWorker = NewLayer({"Lumetra"});
    auto onMain = NewLayer({"Lumetra"});
    onWorker->Shadow = onMain->Shadow = true;
    TFastBMP there = Frame(64, 48);
    std::thread worker([&] { onWorker->Draw(there, true, 0); });
    worker.join();
    TFastBMP here = Frame(64, 48);
    onMain->Draw(here, true, 0);
    EXPECT_FALSE(InkBox(there).isEmpty());
    EXPECT_EQ(0, std::memcmp(here.Row(0), there.Row(0), static_cast<size_t>(here.Stride()) * 48));
}

TEST(TextLayer, FollowsItsKeyFrames) {
    auto layer = NewLayer({kBlock});
    layer->KeyTime = kSecond;
    layer->X = 0;
    layer->AddKeyFrame();
    layer->KeyTime = 2 * kSecond;
    layer->X = 50;
    layer->RotationAngle = 7;
    layer->AddKeyFrame();
    layer->X = 99;
    layer->RotationAngle = 0;

    TFastBMP frame = Frame(64, 48);
    layer->Draw(frame, true, kSecond - 1);
    EXPECT_TRUE(InkBox(frame).isEmpty()); // before the first key
    layer->Draw(frame, true, 1500000);
    EXPECT_DOUBLE_EQ(layer->X, 25);
    EXPECT_EQ(layer->DrawnRect.Left, 16);
    layer->Draw(frame, true, 3 * kSecond);
    EXPECT_DOUBLE_EQ(layer->X, 50);
    EXPECT_EQ(layer->RotationAngle, 7);
}

TEST(TextLayer, MovingTextLandsOnTheNearestQuarterPixel) {
    // Key frames move a solid block one pixel a second; the frame is 100 pixels wide, so X is in
    // pixels. The layer keeps its renderings from place to place: every draw must still land
    // exactly where its own place says.
    auto layer = NewLayer({kBlock});
    layer->Opacity = 255;
    layer->KeyTime = 0;
    layer->X = 20;
    layer->AddKeyFrame();
    layer->KeyTime = 10 * kSecond;
    layer->X = 30;
    layer->AddKeyFrame();
    const auto drawnAt = [&](double x) {
        TFastBMP frame = Frame(100, 40);
        layer->Draw(frame, true, std::llround((x - 20) * kSecond));
        return frame;
    };
    // Where the block's left edge lies along its middle row, to a fraction of a pixel: its first
    // inked pixel is covered for the part the block reaches.
    const auto leftEdge = [](const TFastBMP& frame, int row) {
        const int first = RunStarts(frame, row).at(0);
        return first + 1 - frame.Pixel(first, row)[0] / 255.0;
    };
    const TFastBMP start = drawnAt(20);
    const QRect ink = InkBox(start);
    const int middle = ink.center().y();
    const double startEdge = leftEdge(start, middle);
    const TFastBMP halfway = drawnAt(20.5);

    const struct {
        double x;
        int whole;   // pixels right of the start
        int quarter; // and quarters of a pixel beyond
    } cases[] = {
        {20.5, 0, 2}, {23.5, 3, 2}, {20.25, 0, 1}, {21.75, 1, 3}, {22.1, 2, 0}, {22.2, 2, 1}, {24, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const TFastBMP frame = drawnAt(c.x);
        EXPECT_NEAR(leftEdge(frame, middle) - startEdge, c.whole + c.quarter / 4.0, 0.03);
        // No ink anywhere but where the block moved to (a column more when it straddles pixels).
        const QRect moved = ink.translated(c.whole, 0).adjusted(0, 0, c.quarter == 0 ? 0 : 1, 0);
        EXPECT_TRUE(moved.contains(InkBox(frame)));
        if (c.quarter == 2) {
            // The same phase a whole number of pixels away: the very same pixels, moved.
            for (int y = 0; y < frame.Height(); ++y) {
                for (int x = c.whole; x < frame.Width(); ++x) {
                    ASSERT_EQ(frame.Pixel(x, y)[0], halfway.Pixel(x - c.whole, y)[0]) << x << "," << y;
                }
            }
        }
    }
}

TEST(TextLayer, ATextFarLargerThanTheFrameIsDrawnWhereTheFrameShowsIt) {
    // One block hundreds of pixels tall and wide, its left edge inside a 64×48 frame and its
    // baseline on the bottom row, moved a pixel right by key frames: it is rendered only as far
    // as the frame shows it, at each place.
    auto layer = NewLayer({kBlock});
    layer->FontSize = 600;
    layer->Opacity = 255;
    layer->Shadow = true;
    layer->ShadowOffset = 3;
    layer->ShadowColor = qRgb(255, 0, 0);
    layer->KeyTime = 0;
    layer->X = 25;
    layer->Y = 100;
    layer->AddKeyFrame();
    layer->KeyTime = 64 * kSecond;
    layer->X = 125;
    layer->AddKeyFrame();
    int firstEdge = -1;
    for (const int step : {0, 1, 5}) {
        SCOPED_TRACE(step);
        TFastBMP frame = Frame(64, 48);
        layer->Draw(frame, true, step * kSecond);
        const int edge = RunStarts(frame, 10).at(0);
        firstEdge = step == 0 ? edge : firstEdge;
        EXPECT_EQ(edge, firstEdge + step);
        // White from just right of the edge to the frame's right side, on every row.
        EXPECT_EQ(InkBox(frame), QRect(edge, 0, 64 - edge, 48));
        for (int y = 0; y < 48; ++y) {
            EXPECT_EQ(frame.Pixel(edge + 1, y)[1], 255) << y;
            EXPECT_EQ(frame.Pixel(63, y)[1], 255) << y;
        }
        EXPECT_TRUE(QRect(0, 0, 64, 48).contains(layer->TouchedArea));
    }
}

TEST(TextLayer, KeptRenderingFollowsEveryChange) {
    auto layer = NewLayer({"Lumetra"});
    const auto render = [&] {
        TFastBMP frame = Frame(64, 48);
        layer->Draw(frame, true, 0);
        return frame;
    };
    const auto same = [](const TFastBMP& a, const TFastBMP& b) {
        return std::memcmp(a.Row(0), b.Row(0), static_cast<size_t>(a.Stride()) * a.Height()) == 0;
    };
    const TFastBMP first = render();
    EXPECT_TRUE(same(first, render())); // drawn again from what was kept
    layer->TextColor = qRgb(0, 255, 0);
    EXPECT_FALSE(same(first, render()));
    layer->TextColor = qRgb(255, 255, 255);
    layer->Lines = QStringList{"Xumetra"};
    EXPECT_FALSE(same(first, render()));
    layer->Lines = QStringList{"Lumetra"};
    EXPECT_TRUE(same(first, render()));
    layer->Opacity = 100;
    EXPECT_FALSE(same(first, render()));
}
