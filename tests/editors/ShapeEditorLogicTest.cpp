// The shape editor without a window: where a display position lands on the frame, drawing each
// kind point by point (finishing, discarding, odd input), picking shapes by their outline, and
// moving a shape or one of its points (by the mouse or the arrow keys), with and without a key
// under the playhead.
#include <gtest/gtest.h>

#include "editors/DisplayMapping.h"
#include "editors/ShapeEditorLogic.h"

namespace {

constexpr QSize kFrame(640, 360);

QPoint PointOf(const TFixedPoint& p) {
    return {p.X / 65536, p.Y / 65536};
}

std::vector<QPoint> PointsOf(const TArrayOfFixedPoint& points) {
    std::vector<QPoint> result;
    for (const TFixedPoint& p : points) {
        result.push_back(PointOf(p));
    }
    return result;
}

// logic_ is declared after layers_ and state_, so both exist before it is built from them. Every
// test then inspects those two members to see what the logic did.
class ShapeEditorLogic : public testing::Test {
protected:
    // "Add" as the window does it: a new shape of `kind` on top, selected, being drawn.
    TSignLayer& Add(int32_t kind) {
        TShapeControls controls;
        controls.ShapeKind = kind;
        auto shape = NewShapeLayer(controls);
        TSignLayer& added = *shape;
        logic_.BeginDrawing(added);
        InsertNewLayer(layers_, TLayerPtr(shape.release()));
        state_.SelectedLayer = 0;
        return added;
    }

    TShapePress Click(QPoint point, Qt::MouseButton button = Qt::LeftButton) {
        // Hovering first, as a real mouse does, lets the logic update its hover state at the press
        // point before the press is judged.
        logic_.Move(point, false, kFrame, false);
        const TShapePress press = logic_.Press(point, button, kFrame, false);
        logic_.Release();
        return press;
    }

    // A finished shape of `kind` through `points`.
    TSignLayer& Drawn(int32_t kind, std::vector<QPoint> points) {
        TSignLayer& shape = Add(kind);
        for (QPoint point : points) {
            Click(point);
        }
        // Rectangles and ellipses finish at their second corner by themselves; lines and curves
        // still drawing need the right click, given at the last point so no far-off point is
        // involved.
        if (shape.Drawing) {
            Click(points.back(), Qt::RightButton);
        }
        return shape;
    }

    TLayerList layers_;
    TEditorState state_;
    TShapeEditorLogic logic_{layers_, state_};
};

} // namespace

TEST(DisplayMapping, FitsTheFrameCentredAndMapsBothWays) {
    struct Case {
        const char* what;
        QSize frame, display;
        QRectF area;
        QPointF displayPoint;
        QPoint framePoint;
    };
    // Worked case, wide frame: 640×240 in 480×360 scales by 0.75 to 480×180 with 90 px bars.
    // Display (240, 90) maps to ((240−0)/0.75, (90−90)/0.75) = (320, 0). Letterbox (10, 30) maps
    // to (13.3, −80), rounded to (13, −80).
    const Case cases[] = {
        {"same size", {481, 361}, {481, 361}, {0, 0, 481, 361}, {10, 20}, {10, 20}},
        {"wide frame: bars above and below", {640, 240}, {480, 360}, {0, 90, 480, 180}, {240, 90}, {320, 0}},
        {"tall frame: bars left and right", {240, 480}, {480, 360}, {150, 0, 180, 360}, {150, 180}, {0, 240}},
        {"small frame scaled up", {64, 48}, {480, 360}, {0, 0, 480, 360}, {477, 3}, {64, 0}},
        {"a half pixel rounds to even", {960, 720}, {480, 360}, {0, 0, 480, 360}, {0.75, 1.25}, {2, 2}},
        {"odd width, fractional bars",
         {426, 240},
         {481, 361},
         {0, 45.0070, 481, 270.9859},
         {0, 180.5},
         {0, 120}},
        {"letterbox click is outside the frame",
         {640, 240},
         {480, 360},
         {0, 90, 480, 180},
         {10, 30},
         {13, -80}},
    };
    // Half-pixel case: scale 2 turns (0.75, 1.25) into (1.5, 2.5), and both round to the even 2.
    // Odd width: scale min(481/426, 361/240) ≈ 1.1291 gives height 270.986, top 45.007, and y
    // 180.5 maps back to 120.
    for (const Case& c : cases) {
        const TDisplayMapping mapping(c.frame, c.display);
        const QRectF area = mapping.PictureArea();
        EXPECT_NEAR(area.left(), c.area.left(), 1e-3) << c.what;
        EXPECT_NEAR(area.top(), c.area.top(), 1e-3) << c.what;
        EXPECT_NEAR(area.width(), c.area.width(), 1e-3) << c.what;
        EXPECT_NEAR(area.height(), c.area.height(), 1e-3) << c.what;
        EXPECT_EQ(mapping.ToFrame(c.displayPoint), c.framePoint) << c.what;
        // The round trip holds even for points outside the picture, such as the letterbox case's
        // −80.
        EXPECT_EQ(mapping.ToFrame(mapping.ToDisplay(QPointF(c.framePoint))), c.framePoint) << c.what;
    }
    // An empty frame yields an empty mapping whose ToFrame returns a null point instead of
    // dividing by a zero scale.
    EXPECT_TRUE(TDisplayMapping({}, {480, 360}).IsEmpty());
    EXPECT_EQ(TDisplayMapping({}, {480, 360}).ToFrame({5, 5}), QPoint());
}

TEST_F(ShapeEditorLogic, NewShapeTakesTheControlsOfItsKindOnly) {
    TShapeControls controls;
    controls.LineColor = qRgb(1, 2, 3);
    controls.LineWidth = 9;
    controls.LineArrow = true;
    controls.LineArrowSize = 20;
    controls.LineFillColor = qRgb(4, 5, 6);
    controls.CurveArrowSize = 30;
    controls.RectangleFilled = true;
    controls.RectangleFillColor = qRgb(7, 8, 9);

    // Each kind reads only its own option fields, which is why the line gets 20 while the curve
    // below gets 30 from CurveArrowSize. LineColor and LineWidth are shared, and Filled stays off
    // for a line.
    controls.ShapeKind = skLine;
    auto line = NewShapeLayer(controls);
    EXPECT_TRUE(line->Arrow);
    EXPECT_EQ(line->ArrowSize, 20);
    EXPECT_EQ(line->FillColor, qRgb(4, 5, 6));
    EXPECT_FALSE(line->Filled);
    EXPECT_EQ(line->LineWidth, 9);
    EXPECT_EQ(line->Opacity, 255);
    EXPECT_EQ(line->X, 50.0);
    EXPECT_EQ(line->Points.size(), 1u);

    controls.ShapeKind = skCurve;
    EXPECT_EQ(NewShapeLayer(controls)->ArrowSize, 30);
    EXPECT_FALSE(NewShapeLayer(controls)->Arrow);
    controls.ShapeKind = skRectangle;
    auto box = NewShapeLayer(controls);
    EXPECT_TRUE(box->Filled);
    EXPECT_EQ(box->FillColor, qRgb(7, 8, 9));
    EXPECT_FALSE(box->Arrow);

    // Back into controls: the layer's kind and its own values; the other kinds' are kept.
    TShapeControls shown;
    shown.LineArrowSize = 77;
    ShowShapeInControls(*box, shown);
    EXPECT_EQ(shown.ShapeKind, skRectangle);
    EXPECT_TRUE(shown.RectangleFilled);
    EXPECT_EQ(shown.RectangleFillColor, qRgb(7, 8, 9));
    // The box's line colour came from controls.LineColor when it was created. LineArrowSize keeps
    // 77 because a rectangle does not write line-only fields.
    EXPECT_EQ(shown.LineColor, qRgb(1, 2, 3));
    EXPECT_EQ(shown.LineArrowSize, 77);
}

TEST_F(ShapeEditorLogic, DrawsEachKindPointByPoint) {
    struct Case {
        const char* what;
        int32_t kind;
        std::vector<QPoint> clicks;
        bool rightClick;              // finish with a right click
        std::vector<QPoint> expected; // empty: the shape is discarded
    };
    const Case cases[] = {
        {"rectangle ends at its second corner",
         skRectangle,
         {{100, 100}, {300, 200}},
         false,
         {{100, 100}, {300, 200}}},
        {"ellipse likewise", skEllipse, {{50, 60}, {70, 90}}, false, {{50, 60}, {70, 90}}},
        {"polyline keeps its clicks",
         skLine,
         {{200, 50}, {100, 150}, {300, 120}},
         true,
         {{200, 50}, {100, 150}, {300, 120}}},
        {"curve with three points",
         skCurve,
         {{10, 10}, {60, 80}, {120, 20}},
         true,
         {{10, 10}, {60, 80}, {120, 20}}},
        {"curve with two points is discarded", skCurve, {{10, 10}, {60, 80}}, true, {}},
        {"polyline with one point is discarded", skLine, {{10, 10}}, true, {}},
        {"box with one corner is discarded", skRectangle, {{10, 10}}, true, {}},
        {"right click at once discards", skLine, {}, true, {}},
        {"every point on one spot is still a line", skLine, {{40, 40}, {40, 40}}, true, {{40, 40}, {40, 40}}},
    };
    for (const Case& c : cases) {
        // Fixture state is reset by hand, because every case in the loop shares one fixture.
        layers_.clear();
        state_ = {};
        TSignLayer& shape = Add(c.kind);
        EXPECT_EQ(logic_.Cursor(), TShapeCursor::Cross) << c.what;
        for (QPoint point : c.clicks) {
            Click(point);
            // Moving off the click point after each click shows that the point following the mouse
            // is not kept when drawing ends.
            logic_.Move(point + QPoint(7, 3), false, kFrame, false); // the rubber band follows
        }
        TShapePress last = TShapePress::Nothing;
        if (c.rightClick) {
            // The right click is far from every point, so it only ends the drawing and adds no
            // point of its own.
            last = Click({500, 300}, Qt::RightButton);
        }
        EXPECT_EQ(logic_.Cursor(), TShapeCursor::Default) << c.what;
        EXPECT_FALSE(logic_.PlacingPoints()) << c.what;
        if (c.expected.empty()) {
            EXPECT_EQ(last, TShapePress::Discarded) << c.what;
            EXPECT_TRUE(layers_.empty()) << c.what;
            EXPECT_EQ(state_.SelectedLayer, -1) << c.what;
            continue;
        }
        ASSERT_EQ(layers_.size(), 1u) << c.what;
        EXPECT_FALSE(shape.Drawing) << c.what;
        EXPECT_EQ(PointsOf(shape.Points), c.expected) << c.what;
        // A second finish finds nothing to finish and leaves the shape alone.
        EXPECT_EQ(logic_.FinishDrawing(kFrame), TShapePress::Nothing) << c.what;
        EXPECT_EQ(PointsOf(shape.Points), c.expected) << c.what;
    }
}

TEST_F(ShapeEditorLogic, FinishedPathTakesItsTopLeftAsPosition) {
    // The top-left comes from different points: x 64 from the second and y 54 from the first. That
    // gives X = 64/640·100 = 10 and Y = 54/360·100 = 15.
    TSignLayer& line = Drawn(skLine, {{200, 54}, {64, 150}, {300, 120}});
    EXPECT_DOUBLE_EQ(line.X, 64.0 / 640 * 100);
    EXPECT_DOUBLE_EQ(line.Y, 54.0 / 360 * 100);
    TSignLayer& box = Drawn(skRectangle, {{100, 100}, {300, 200}});
    EXPECT_EQ(box.X, 50.0); // boxes keep theirs
}

TEST_F(ShapeEditorLogic, DiscardingKeepsTheOtherLayersAndSelectsTheTopOne) {
    Drawn(skLine, {{10, 10}, {50, 50}});
    Drawn(skLine, {{100, 10}, {150, 50}});
    // The curve goes on top at index 0 and gets one point. With fewer than three points, the right
    // click discards it, and the two lines become indices 0 and 1.
    Add(skCurve);
    Click({5, 5});
    EXPECT_EQ(Click({9, 9}, Qt::RightButton), TShapePress::Discarded);
    EXPECT_EQ(layers_.size(), 2u);
    EXPECT_EQ(state_.SelectedLayer, 0);
}

TEST_F(ShapeEditorLogic, AShapeRemovedWhileDrawnEndsTheDrawing) {
    Add(skLine);
    Click({10, 10});
    // The logic keeps a pointer to the drawn shape, so later calls must notice it has left the
    // list rather than use it.
    layers_.clear(); // deleted from the list meanwhile
    EXPECT_FALSE(logic_.Move({20, 20}, false, kFrame, false));
    EXPECT_EQ(logic_.Press({20, 20}, Qt::LeftButton, kFrame, false), TShapePress::Nothing);
    EXPECT_EQ(logic_.Cursor(), TShapeCursor::Default);
    EXPECT_EQ(logic_.DrawnShape(), nullptr);
}

TEST_F(ShapeEditorLogic, PicksAShapeWithinFivePixelsOfItsOutline) {
    // A slanted line (direction 4:3, so whole offsets give whole distances) under a rectangle.
    TSignLayer& lower = Drawn(skLine, {{100, 100}, {500, 400}});
    // The rectangle is drawn later, so it is index 0 and the line is index 1. (604, 50) is 4 px
    // right of x = 600, while (500, 50) is 30 px from both horizontal edges.
    TSignLayer& upper = Drawn(skRectangle, {{400, 20}, {600, 80}});
    struct Case {
        const char* what;
        QPoint press;
        Qt::MouseButton button;
        bool locked;
        int selected; // −1: nothing picked
    };
    const Case cases[] = {
        {"5 px from the line", {297, 254}, Qt::LeftButton, false, 1},
        {"6 px from the line", {298, 256}, Qt::LeftButton, false, -1},
        {"4 px beside the rectangle's edge", {604, 50}, Qt::LeftButton, false, 0},
        {"inside the rectangle, far from its edges", {500, 50}, Qt::LeftButton, false, -1},
        {"a right click picks too", {297, 254}, Qt::RightButton, false, 1},
        {"the lock keeps the other shape", {297, 254}, Qt::LeftButton, true, -1},
    };
    for (const Case& c : cases) {
        // Each case starts with the rectangle selected. A failed pick leaves that selection
        // unchanged, which the expectation below checks as index 0.
        state_.SelectedLayer = 0;
        logic_.Move(c.press, false, kFrame, c.locked);
        EXPECT_EQ(logic_.Cursor(), c.selected >= 0 ? TShapeCursor::Move : TShapeCursor::Default) << c.what;
        const TShapePress press = logic_.Press(c.press, c.button, kFrame, c.locked);
        logic_.Release();
        EXPECT_EQ(press, c.selected >= 0 ? TShapePress::Selected : TShapePress::Nothing) << c.what;
        EXPECT_EQ(state_.SelectedLayer, c.selected >= 0 ? c.selected : 0) << c.what;
        EXPECT_EQ(lower.Editing, c.selected == 1) << c.what;
        EXPECT_EQ(upper.Editing, c.selected == 0) << c.what;
    }
    // A hidden layer is skipped by hover picking even where its outline lies.
    lower.Visible = false;
    logic_.Move({297, 254}, false, kFrame, false);
    EXPECT_EQ(logic_.Cursor(), TShapeCursor::Default);
}

TEST_F(ShapeEditorLogic, MovesTheWholeShapeAndItsPosition) {
    TSignLayer& line = Drawn(skLine, {{100, 100}, {200, 150}});
    // (150, 125) is the line's midpoint, far from both end handles, so the press selects the whole
    // shape. The move then adds (20, −10) to every point.
    logic_.Move({150, 125}, false, kFrame, false);
    ASSERT_EQ(logic_.Press({150, 125}, Qt::LeftButton, kFrame, false), TShapePress::Selected);
    EXPECT_TRUE(logic_.Move({170, 115}, false, kFrame, false));
    EXPECT_EQ(PointsOf(line.Points), (std::vector<QPoint>{{120, 90}, {220, 140}}));
    EXPECT_DOUBLE_EQ(line.X, 120.0 / 640 * 100);
    EXPECT_DOUBLE_EQ(line.Y, 90.0 / 360 * 100);
    // With Shift the drag keeps to the axis it mostly went along.
    logic_.Move({170, 115}, true, kFrame, false);
    logic_.Move({190, 120}, true, kFrame, false);
    EXPECT_EQ(PointsOf(line.Points), (std::vector<QPoint>{{140, 90}, {240, 140}}));
    EXPECT_DOUBLE_EQ(line.Y, 90.0 / 360 * 100);
    logic_.Release();
    EXPECT_FALSE(state_.AxisLocked);
}

// The arrow keys: the selected shape moves as a drag by the step would, but not while drawn.
TEST_F(ShapeEditorLogic, NudgesTheSelectedShapeAsADragWould) {
    TSignLayer& line = Drawn(skLine, {{100, 100}, {200, 150}});
    // The finished line is still selected, so both nudges apply and add up to (1, −10), giving the
    // same points a drag by that amount would.
    EXPECT_TRUE(logic_.Nudge({1, 0}, kFrame));
    EXPECT_TRUE(logic_.Nudge({0, -10}, kFrame));
    EXPECT_EQ(PointsOf(line.Points), (std::vector<QPoint>{{101, 90}, {201, 140}}));
    EXPECT_DOUBLE_EQ(line.X, 101.0 / 640 * 100);
    EXPECT_DOUBLE_EQ(line.Y, 90.0 / 360 * 100);

    TSignLayer& box = Add(skRectangle);
    // With one corner placed, the box is still being drawn, and a nudge must refuse and leave its
    // points as they are.
    Click({10, 10});
    const std::vector<QPoint> placed = PointsOf(box.Points);
    EXPECT_FALSE(logic_.Nudge({1, 0}, kFrame));
    EXPECT_EQ(PointsOf(box.Points), placed);
}

TEST_F(ShapeEditorLogic, WithAKeySelectedTheKeysPointsMove) {
    TSignLayer& line = Drawn(skLine, {{100, 100}, {200, 150}});
    line.AddKeyFrame();
    line.SelectedKey = 0;
    logic_.Move({150, 125}, false, kFrame, false);
    // The press lands mid-line, so the drag moves the whole shape. Because the selected key
    // exists, the (10, 10) shift goes into the key's points instead of the shape's.
    logic_.Press({150, 125}, Qt::LeftButton, kFrame, false);
    logic_.Move({160, 135}, false, kFrame, false);
    EXPECT_EQ(PointsOf(line.KeyFrames[0]->Points), (std::vector<QPoint>{{110, 110}, {210, 160}}));
    EXPECT_EQ(PointsOf(line.Points), (std::vector<QPoint>{{100, 100}, {200, 150}})); // drawn from the key
}

TEST_F(ShapeEditorLogic, DragsOnePointByItsHandle) {
    // 1280 wide: a point is grabbed within Round(1280 / 320) + 7 = 11 pixels, the hand shows within 7.
    const QSize wide(1280, 720);
    TSignLayer& line = Drawn(skLine, {{100, 100}, {400, 300}});
    logic_.Move({400, 300}, false, wide, false);
    logic_.Press({400, 300}, Qt::LeftButton, wide, false);
    logic_.Release();
    ASSERT_TRUE(line.Editing);
    // (408, 300) is 8 px off in x and gets no hand. (407, 293) is 9.9 px away in a straight line
    // yet shows the hand, so the reach is counted on each axis.
    logic_.Move({408, 300}, false, wide, false);
    EXPECT_NE(logic_.Cursor(), TShapeCursor::Hand);
    logic_.Move({407, 293}, false, wide, false);
    EXPECT_EQ(logic_.Cursor(), TShapeCursor::Hand);
    EXPECT_EQ(GrabReach(1280), 11);

    // (389, 311) is 11 px off on both axes, exactly the grab reach. The drag of (10, 10) then
    // moves only point 1.
    ASSERT_EQ(logic_.Press({389, 311}, Qt::LeftButton, wide, false), TShapePress::Grabbed);
    EXPECT_EQ(line.SelectedPoint, 1);
    logic_.Move({399, 321}, false, wide, false);
    EXPECT_EQ(PointsOf(line.Points), (std::vector<QPoint>{{100, 100}, {410, 310}}));
    logic_.Release();

    // A key under the playhead follows the point; one holding fewer points is left alone.
    line.AddKeyFrame();
    line.SelectedKey = 0;
    // With the key cut down to one point, point 0 has a matching key point that follows the drag,
    // while point 1 has none.
    line.KeyFrames[0]->Points.resize(1);
    logic_.Move({100, 100}, false, wide, false);
    ASSERT_EQ(logic_.Press({100, 100}, Qt::LeftButton, wide, false), TShapePress::Grabbed);
    logic_.Move({90, 105}, false, wide, false);
    EXPECT_EQ(PointsOf(line.KeyFrames[0]->Points), (std::vector<QPoint>{{90, 105}}));
    logic_.Release();
    logic_.Move({410, 310}, false, wide, false);
    ASSERT_EQ(logic_.Press({410, 310}, Qt::LeftButton, wide, false), TShapePress::Grabbed);
    logic_.Move({420, 310}, false, wide, false);
    EXPECT_EQ(line.KeyFrames[0]->Points.size(), 1u);
    EXPECT_EQ(PointOf(line.Points[1]), QPoint(420, 310));
}

TEST_F(ShapeEditorLogic, ATurnedShapeMovesWholeButOffersNoHandles) {
    TSignLayer& box = Drawn(skRectangle, {{100, 100}, {300, 200}});
    // Even a full turn counts as rotated: the press on a corner selects the shape instead of
    // grabbing a point, and the drag moves both corners by (10, 0).
    box.Rotation = 360; // a full turn: the outline is where it was, the corners still on it
    logic_.Move({100, 100}, false, kFrame, false);
    EXPECT_EQ(logic_.Cursor(), TShapeCursor::Move);
    ASSERT_EQ(logic_.Press({100, 100}, Qt::LeftButton, kFrame, false), TShapePress::Selected);
    logic_.Move({110, 100}, false, kFrame, false);
    EXPECT_EQ(box.SelectedPoint, -1);
    EXPECT_EQ(PointsOf(box.Points), (std::vector<QPoint>{{110, 100}, {310, 200}}));
}
