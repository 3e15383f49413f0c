/*
 * Checks how TSignLayer draws its shape kinds onto 64×48 frames and how HitTestSign judges a point
 * against the same outlines. Shape builds each layer with a fixed stroke, fill and opacity; tests
 * then change fields for each kind. Drawn calls Draw with the final flag and a time, and a false
 * flag gives the editing preview. Drawing also changes the layer. Keyless lines store their turned
 * points, and key-frame interpolation writes Points, Rotation and Opacity. For that reason several
 * tests draw twice and read the fields back.
 */
#include <gtest/gtest.h>

#include "DrawnPixels.h"
#include "layers/SignHitTest.h"
#include "layers/SignLayer.h"

namespace {

// Times passed to Draw and KeyTime are in microseconds.
constexpr int64_t kSecond = 1000000;

// Coordinates are 16.16 fixed point, truncated toward zero: At(24.5, 10) holds 1605632 and 655360.
TFixedPoint At(double x, double y) {
    return {static_cast<int32_t>(x * 65536), static_cast<int32_t>(y * 65536)};
}

// A shape with the shape editor's defaults: opaque red stroke 3 pixels wide, blue fill.
std::unique_ptr<TSignLayer> Shape(int32_t kind, TArrayOfFixedPoint points) {
    auto layer = std::make_unique<TSignLayer>(kind);
    layer->X = layer->Y = 50;
    layer->Opacity = 255;
    layer->LineWidth = 3;
    layer->LineColor = qRgb(255, 0, 0);
    layer->FillColor = qRgb(0, 0, 255);
    layer->Points = std::move(points);
    return layer;
}

// Blank means identical to a newly made frame of the same size, which is also what Drawn starts
// from.
bool IsBlank(const TFastBMP& frame) {
    return SamePixels(frame, TFastBMP(frame.Width(), frame.Height()));
}

// final false gives the preview; time picks the position between key frames.
TFastBMP Drawn(TSignLayer& layer, bool final = true, int64_t time = 0) {
    TFastBMP frame(64, 48);
    layer.Draw(frame, final, time);
    return frame;
}

} // namespace

TEST(SignLayer, LineIsStrokedOntoBothFrameDepthsKeepingAlphaBytes) {
    for (const int bytesPerPixel : {3, 4}) {
        TFastBMP frame = BlackFrame(64, 48, bytesPerPixel);
        // The 3-pixel stroke is centred on y = 24.5, so row 24 is red at mid-length and row 30 is
        // not. x = 60 lies past the end at 54.
        auto line = Shape(skLine, {At(10, 24.5), At(54, 24.5)});
        line->Draw(frame, true, 0);
        EXPECT_EQ(RgbAt(frame, 32, 24), qRgb(255, 0, 0));
        EXPECT_EQ(RgbAt(frame, 32, 30), qRgb(0, 0, 0));
        EXPECT_EQ(RgbAt(frame, 60, 24), qRgb(0, 0, 0));
        if (bytesPerPixel == 4) {
            EXPECT_EQ(frame.Pixel(32, 24)[3], 77);
        }
    }
}

TEST(SignLayer, OpacityAppliesToStrokeAndFill) {
    auto rectangle = Shape(skRectangle, {At(10, 10), At(40, 40)});
    rectangle->Filled = true;
    rectangle->Opacity = 128;
    // Opacity 128 halves both parts: the blue fill inside reads about 128, and so does the red of
    // the stroke on the left edge at x = 10.
    const TFastBMP frame = Drawn(*rectangle);
    const QRgb inside = RgbAt(frame, 25, 25);
    EXPECT_EQ(qRed(inside), 0);
    EXPECT_NEAR(qBlue(inside), 128, 1);
    EXPECT_NEAR(qRed(RgbAt(frame, 10, 25)), 128, 1);
}

TEST(SignLayer, ShapesWithTooFewPointsDrawNothing) {
    const TArrayOfFixedPoint onePoint{At(20, 20)};
    for (const int32_t kind : {skRectangle, skEllipse}) {
        // With one point a rectangle or ellipse draws nothing, and a two-point curve draws nothing
        // even with an arrow head.
        EXPECT_TRUE(IsBlank(Drawn(*Shape(kind, onePoint)))) << kind;
    }
    auto curve = Shape(skCurve, {At(10, 40), At(54, 40)});
    curve->Arrow = true;
    curve->ArrowSize = 8;
    EXPECT_TRUE(IsBlank(Drawn(*curve)));
}

TEST(SignLayer, CurvePassesSmoothlyThroughItsPoints) {
    auto curve = Shape(skCurve, {At(10, 40), At(32, 10), At(54, 40)});
    const TFastBMP frame = Drawn(*curve);
    // The apex point is stroked, while (32, 24), between the apex and the chord, is not. For the
    // next check, the chord from (10, 40) to (32, 10) passes y = 25 at x = 21.
    EXPECT_EQ(RgbAt(frame, 32, 10), qRgb(255, 0, 0));
    EXPECT_EQ(RgbAt(frame, 32, 24), qRgb(0, 0, 0));
    // A curve bends: halfway along the first stretch it bulges above the straight chord.
    EXPECT_EQ(RgbAt(frame, 21, 25), qRgb(0, 0, 0));
}

TEST(SignLayer, ArrowHeadOnlyOnOpenPaths) {
    const TArrayOfFixedPoint triangle{At(10, 40), At(32, 10), At(54, 40)};
    auto plain = Shape(skLine, triangle);
    auto arrowed = Shape(skLine, triangle);
    arrowed->Arrow = true;
    // The arrow head sits at the last point (54, 40) of the open path.
    arrowed->ArrowSize = 12;
    // Beside the last stretch, a few pixels before its end, only the arrow head paints.
    EXPECT_EQ(RgbAt(Drawn(*plain), 48, 36), qRgb(0, 0, 0));
    EXPECT_NE(RgbAt(Drawn(*arrowed), 48, 36), qRgb(0, 0, 0));

    plain->Closed = arrowed->Closed = true;
    // Closing the path drops the arrow head, so arrowed and plain draws must be identical.
    EXPECT_TRUE(SamePixels(Drawn(*plain), Drawn(*arrowed)));
    EXPECT_EQ(RgbAt(Drawn(*plain), 32, 40), qRgb(255, 0, 0)); // the closing stretch
}

TEST(SignLayer, ClosedLineIsFilledOnlyWhenClosed) {
    auto line = Shape(skLine, {At(10, 40), At(32, 10), At(54, 40)});
    line->Filled = true;
    // (32, 30) lies inside the triangle; an open line stays unfilled even with Filled set.
    EXPECT_EQ(RgbAt(Drawn(*line), 32, 30), qRgb(0, 0, 0));
    line->Closed = true;
    EXPECT_EQ(RgbAt(Drawn(*line), 32, 30), qRgb(0, 0, 255));
}

TEST(SignLayer, LineWithoutKeysTurnsOncePerChangeOfRotation) {
    auto line = Shape(skLine, {At(10, 24), At(30, 24)});
    // Without key frames the layer turns its stored Points about the first point and records the
    // angle in AppliedRotation, so the second draw must not turn again. (30, 24) is 20 right of
    // (10, 24); turned 90° with y growing downward, it lands 20 above, at (10, 4). Setting 0 turns
    // it back to the exact fixed-point values.
    line->Rotation = 90;
    Drawn(*line);
    Drawn(*line);
    EXPECT_EQ(line->AppliedRotation, 90);
    EXPECT_EQ(line->Points[1].X, At(10, 4).X); // right of the first point turns to above it
    EXPECT_EQ(line->Points[1].Y, At(10, 4).Y);
    line->Rotation = 0;
    Drawn(*line);
    EXPECT_EQ(line->Points[1].X, At(30, 24).X);
    EXPECT_EQ(line->Points[1].Y, At(30, 24).Y);
}

TEST(SignLayer, KeyFramesStoreUnturnedPointsAndTurnThemEachDraw) {
    auto line = Shape(skLine, {At(10, 24), At(30, 24)});
    line->Rotation = 90;
    // AddKeyFrame must store the unturned (30, 24) even though Points now holds the turned end.
    Drawn(*line); // the stored points are now turned
    line->KeyTime = 0;
    line->AddKeyFrame();
    EXPECT_EQ(line->LastKeyFrame->Points[1].X, At(30, 24).X);
    EXPECT_EQ(line->LastKeyFrame->Points[1].Y, At(30, 24).Y);

    line->Rotation = 0;
    line->Points = {At(10, 24), At(50, 24)};
    line->Opacity = 55;
    line->KeyTime = 2 * kSecond;
    line->AddKeyFrame();

    // Halfway between the keys at 0 and 2 s, rotation 90→0 gives 45 and opacity 255→55 gives 155.
    // Both draws must agree, so the turn is worked out from the keys, not added to the last draw's
    // points.
    for (int draw = 0; draw < 2; ++draw) {
        Drawn(*line, true, kSecond);
        EXPECT_EQ(line->Rotation, 45);
        EXPECT_EQ(line->Opacity, 155);
        // Halfway the unturned end is at (40, 24), then turned 45° about (10, 24).
        EXPECT_NEAR(FixedToDouble(line->Points[1].X), 10 + 30 * std::cos(M_PI / 4), 1e-4);
        EXPECT_NEAR(FixedToDouble(line->Points[1].Y), 24 - 30 * std::sin(M_PI / 4), 1e-4);
    }
}

TEST(SignLayer, KeysWithDifferentPointCountsDoNotBreakTheDraw) {
    // Keys are added holding 2, 3 and then 0 points, the last two at 1 s and 2 s.
    auto line = Shape(skLine, {At(10, 10), At(20, 10)});
    line->AddKeyFrame();
    line->Points = {At(10, 30), At(20, 30), At(40, 30)};
    line->KeyTime = kSecond;
    line->AddKeyFrame();
    line->Points.clear();
    line->KeyTime = 2 * kSecond;
    line->AddKeyFrame();

    // Between the 2-point and 3-point keys the draw keeps 2 points, with the second point's y
    // halfway from 10 to 30. Between the 3-point key and the empty one it keeps 3.
    Drawn(*line, true, kSecond / 2);
    ASSERT_EQ(line->Points.size(), 2u);
    EXPECT_EQ(line->Points[1].Y, At(20, 20).Y);
    Drawn(*line, true, kSecond);
    EXPECT_EQ(line->Points.size(), 3u);
    Drawn(*line, true, kSecond * 3 / 2); // toward a key without points
    EXPECT_EQ(line->Points.size(), 3u);
    // At the empty key itself nothing is drawn.
    EXPECT_TRUE(IsBlank(Drawn(*line, true, 2 * kSecond)));
}

TEST(SignLayer, RectangleTurnsAboutItsCentre) {
    auto rectangle = Shape(skRectangle, {At(20, 14), At(44, 34)});
    rectangle->Rotation = 90; // the 24 × 20 box becomes 20 × 24 about (32, 24)
    const TFastBMP frame = Drawn(*rectangle);
    // Turned about the centre (32, 24), the box spans x 22 to 42 and y 12 to 36, so its left and
    // top edges are stroked there.
    EXPECT_EQ(RgbAt(frame, 22, 24), qRgb(255, 0, 0));
    EXPECT_EQ(RgbAt(frame, 32, 12), qRgb(255, 0, 0));
    EXPECT_EQ(RgbAt(frame, 18, 24), qRgb(0, 0, 0));  // the unturned left edge would be here
    EXPECT_EQ(rectangle->Points[1].X, At(44, 34).X); // boxes keep their points unturned
}

TEST(SignLayer, HandlesOnlyWhileEditingUnturnedInThePreview) {
    auto line = Shape(skLine, {At(20, 20), At(44, 20)});
    line->Editing = true;
    line->SelectedPoint = 1;
    // Handles span each point ± 7 on a 64-pixel-wide frame: white, the selected one red.
    const TFastBMP preview = Drawn(*line, false);
    // Four pixels in from each point, the unselected first handle is white and the selected second
    // one red.
    EXPECT_EQ(RgbAt(preview, 20 + 4, 20 + 4), qRgb(255, 255, 255));
    EXPECT_EQ(RgbAt(preview, 44 + 4, 20 + 4), qRgb(255, 0, 0));
    EXPECT_EQ(RgbAt(preview, 20 + 7, 20 + 3), qRgb(0, 0, 0)); // black edge

    // Final draws show no handles.
    EXPECT_EQ(RgbAt(Drawn(*line, true), 20 + 4, 20 + 4), qRgb(0, 0, 0));
    line->Rotation = 10;
    EXPECT_EQ(RgbAt(Drawn(*line, false), 20 + 4, 20 + 4 + 2), qRgb(0, 0, 0));
}

TEST(SignLayer, DrawingBorderRunsRoundTheFrameInRedAndBlackDashes) {
    // While Drawing is set, the dashed border appears in preview and final draws alike, even
    // though the one-point rectangle itself draws nothing.
    for (const bool final : {false, true}) {
        auto shape = Shape(skRectangle, {At(20, 20)});
        shape->Drawing = true;
        const TFastBMP frame = Drawn(*shape, final);
        int red = 0, black = 0;
        // Row 1 is sampled over 60 pixels. A 4-on, 3-off period gives about 34 red and 25 black,
        // allowed to be off by 3.
        for (int x = 0; x < 60; ++x) {
            const QRgb pixel = RgbAt(frame, x, 1);
            red += pixel == qRgb(255, 0, 0);
            black += pixel == qRgb(0, 0, 0);
        }
        // A 7-pixel period of 4 red and 3 black along the top edge.
        EXPECT_NEAR(red, 60 * 4 / 7, 3) << final;
        EXPECT_NEAR(black, 60 * 3 / 7, 3) << final;
        int redOnRight = 0;
        // Column 62, near the right edge, must carry red dashes too.
        for (int y = 0; y < 46; ++y) {
            redOnRight += RgbAt(frame, 62, y) == qRgb(255, 0, 0);
        }
        EXPECT_GT(redOnRight, 0) << final;
        EXPECT_EQ(RgbAt(frame, 32, 24), qRgb(0, 0, 0)) << "inside untouched";
    }
}

TEST(SignLayer, HitTestFollowsTheOutlineAsDrawn) {
    struct Case {
        const char* what;
        int32_t kind;
        TArrayOfFixedPoint points;
        bool closed;
        int64_t rotation;
        double x, y;
        bool hit;
    };
    // For this 3-pixel stroke the reach lies between 4.9 and 5.1: from the line at y = 10, y =
    // 14.9 hits and 15.1 misses, and (56, 10), 6 past the end, misses. Only outlines count, so
    // rectangle and ellipse interiors miss. The 40×20 ellipse turned 90° about (32, 24) reaches up
    // to y = 4.
    const Case cases[] = {
        {"on a line", skLine, {At(10, 10), At(50, 10)}, false, 0, 30, 14.9, true},
        {"beyond a line's reach", skLine, {At(10, 10), At(50, 10)}, false, 0, 30, 15.1, false},
        {"past a line's end", skLine, {At(10, 10), At(50, 10)}, false, 0, 56, 10, false},
        {"closing stretch", skLine, {At(10, 10), At(50, 10), At(50, 40)}, true, 0, 30, 25, true},
        {"open, no closing stretch", skLine, {At(10, 10), At(50, 10), At(50, 40)}, false, 0, 30, 25, false},
        {"zero-length line", skLine, {At(10, 10), At(10, 10)}, false, 0, 13, 13, true},
        {"a single point draws no outline", skLine, {At(10, 10)}, false, 0, 10, 10, false},
        {"curve top", skCurve, {At(10, 40), At(32, 10), At(54, 40)}, false, 0, 32, 12, true},
        {"under a curve's chord", skCurve, {At(10, 40), At(32, 10), At(54, 40)}, false, 0, 32, 40, false},
        {"two-point curve", skCurve, {At(10, 40), At(54, 40)}, false, 0, 32, 40, false},
        {"rectangle edge", skRectangle, {At(20, 14), At(44, 34)}, false, 0, 20, 24, true},
        {"rectangle inside", skRectangle, {At(20, 14), At(44, 34)}, false, 0, 32, 24, false},
        {"turned rectangle", skRectangle, {At(20, 14), At(44, 34)}, false, 90, 22, 24, true},
        {"turned away", skRectangle, {At(20, 14), At(44, 34)}, false, 90, 16, 30, false},
        {"ellipse rim", skEllipse, {At(12, 14), At(52, 34)}, false, 0, 52, 24, true},
        {"ellipse centre", skEllipse, {At(12, 14), At(52, 34)}, false, 0, 32, 24, false},
        {"turned ellipse", skEllipse, {At(12, 14), At(52, 34)}, false, 90, 32, 4, true},
    };
    for (const Case& c : cases) {
        auto layer = Shape(c.kind, c.points);
        layer->Closed = c.closed;
        layer->Rotation = c.rotation;
        // No draw happens first, so the hit test has to apply Rotation to Points itself.
        EXPECT_EQ(HitTestSign(*layer, c.x, c.y), c.hit) << c.what;
    }
}
