/*
 * Turns mouse presses, moves and releases in frame pixels into edits of the shape layers in a
 * borrowed layer list, and copies values between a shape and the option controls. Press and Move
 * first re-express every shape on the current frame, then act by the cursor: the cross places
 * points of the shape being drawn, the hand drags one handle of the selected shape, the move
 * cursor drags the whole shape, and otherwise a press picks the shape under the mouse. The drawn
 * shape is held only as a pointer and looked up in the list before each use, so it may leave the
 * list between events. Drags step from state_.DragOrigin, which Press sets and each step advances,
 * until Release ends the drag and the Shift axis lock.
 */
#include "editors/ShapeEditorLogic.h"

#include <algorithm>
#include <cstdlib>

#include "layers/Geometry.h"
#include "layers/ReferenceFrame.h"
#include "layers/Rounding.h"
#include "layers/SignHitTest.h"

namespace {

// Lines and curves are kept as point paths whose X and Y follow their leftmost and topmost points;
// other kinds are treated as boxes ended by their second corner.
bool IsPath(int32_t shapeKind) {
    return shapeKind == skLine || shapeKind == skCurve;
}

// Frame pixels in 16.16; far outside any frame a point is held at the largest distance 16.16 keeps.
int32_t ToFixed(int pixels) {
    // Clamping first keeps the product inside int32: 32767 × 65536 = 2147418112. For example 10
    // pixels gives 655360.
    return std::clamp(pixels, -32767, 32767) * 65536;
}

TFixedPoint ToFixed(QPoint point) {
    return {ToFixed(point.x()), ToFixed(point.y())};
}

// True when the mouse lies in the square of side 2 × reach centred on the point, after the point
// is turned back from 16.16 into pixels.
bool NearPoint(const TFixedPoint& point, QPoint mouse, int reach) {
    const double x = FixedToDouble(point.X);
    const double y = FixedToDouble(point.Y);
    return InBounds(x - reach, y - reach, x + reach, y + reach, mouse.x(), mouse.y());
}

// The first point within `reach` of the mouse, −1 for none.
int PointNear(const TArrayOfFixedPoint& points, QPoint mouse, int reach) {
    // Points are tried in list order, so where handles overlap the lower index is grabbed.
    for (size_t i = 0; i < points.size(); ++i) {
        if (NearPoint(points[i], mouse, reach)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The start line width suits frames about 720 lines high (0.3 % of the height); the start arrow
// head, frames 640 pixels wide.
constexpr double kLineShareOfHeight = 0.003;
constexpr double kArrowHeadFrameWidth = 640;

// Only values still equal to the controls' start values are fitted, so a width or arrow size the
// user chose is kept. A 1080-high frame gives a width of 1080 × 0.003 = 3.24, rounded to 3; a
// 100-high frame gives 0.3, rounded to 0 and raised to 1. A 1280-wide frame scales the arrow head
// by 1280 / 640 = 2.
void FitStartSizesToFrame(TSignLayer& shape, QSize frameSize) {
    const TShapeControls start;
    if (shape.LineWidth == start.LineWidth) {
        shape.LineWidth =
            std::max(1, static_cast<int>(RoundHalfEven(frameSize.height() * kLineShareOfHeight)));
    }
    if (shape.ArrowSize == start.LineArrowSize) {
        shape.ArrowSize = ScalePixels(shape.ArrowSize, frameSize.width() / kArrowHeadFrameWidth);
    }
}

} // namespace

// X and Y are percents of the frame, as FinishDrawing and MoveShape use them, so 50 puts a new
// shape at the centre. The default case serves every kind other than line, curve and rectangle.
std::unique_ptr<TSignLayer> NewShapeLayer(const TShapeControls& controls, QSize frameSize) {
    auto shape = std::make_unique<TSignLayer>(controls.ShapeKind);
    shape->X = 50.0;
    shape->Y = 50.0;
    shape->LineColor = controls.LineColor;
    shape->LineWidth = controls.LineWidth;
    shape->Opacity = 255;
    shape->Rotation = 0;
    shape->AppliedRotation = 0;
    shape->RotationAngle = 0;
    switch (controls.ShapeKind) {
    case skLine:
        shape->Arrow = controls.LineArrow;
        shape->Closed = controls.LineClosed;
        shape->ArrowSize = controls.LineArrowSize;
        shape->Filled = controls.LineFilled;
        shape->FillColor = controls.LineFillColor;
        break;
    case skCurve:
        shape->Arrow = controls.CurveArrow;
        shape->ArrowSize = controls.CurveArrowSize;
        break;
    case skRectangle:
        shape->Filled = controls.RectangleFilled;
        shape->FillColor = controls.RectangleFillColor;
        break;
    default:
        shape->Filled = controls.EllipseFilled;
        shape->FillColor = controls.EllipseFillColor;
        break;
    }
    // With no frame ReferenceSize stays unset and the start sizes are not fitted.
    if (!frameSize.isEmpty()) {
        shape->ReferenceSize = frameSize;
        FitStartSizesToFrame(*shape, frameSize);
    }
    return shape;
}

// Called at the start of every Press and Move, so hit tests and handles compare the mouse with
// points in the current frame's pixels. Key frame points are converted along with the shape's own,
// and ReferenceSize is written last, making the current frame the one the next call compares with.
void MoveShapesToFrame(TLayerList& layers, QSize frameSize) {
    for (const TLayerPtr& layer : layers) {
        if (layer->Kind != lkShape || !ScalesOnFrame(layer->ReferenceSize, frameSize)) {
            continue;
        }
        auto& shape = static_cast<TSignLayer&>(*layer);
        const QSize reference = shape.ReferenceSize;
        const double scale = FrameScale(reference, frameSize);
        shape.Points = PointsOnFrame(shape.Points, reference, frameSize);
        for (const auto& key : shape.KeyFrames) {
            key->Points = PointsOnFrame(key->Points, reference, frameSize);
        }
        shape.LineWidth = ScalePixels(shape.LineWidth, scale);
        shape.ArrowSize = ScalePixels(shape.ArrowSize, scale);
        shape.ReferenceSize = frameSize;
    }
}

void ShowShapeInControls(const TSignLayer& layer, TShapeControls& controls) {
    controls.ShapeKind = layer.ShapeKind;
    controls.LineColor = layer.LineColor;
    controls.LineWidth = layer.LineWidth;
    switch (layer.ShapeKind) {
    case skLine:
        controls.LineArrow = layer.Arrow;
        controls.LineArrowSize = layer.ArrowSize;
        controls.LineClosed = layer.Closed;
        controls.LineFilled = layer.Filled;
        controls.LineFillColor = layer.FillColor;
        break;
    case skCurve:
        controls.CurveArrow = layer.Arrow;
        controls.CurveArrowSize = layer.ArrowSize;
        break;
    case skRectangle:
        controls.RectangleFilled = layer.Filled;
        controls.RectangleFillColor = layer.FillColor;
        break;
    default:
        controls.EllipseFilled = layer.Filled;
        controls.EllipseFillColor = layer.FillColor;
        break;
    }
}

int MinimumPoints(int32_t shapeKind) {
    return shapeKind == skCurve ? 3 : 2;
}

// The reach grows with the frame: 1920 / 320 = 6 gives 13, while 640 wide gives 2 + 7 = 9.
int GrabReach(int frameWidth) {
    return static_cast<int>(RoundHalfEven(frameWidth / 320.0)) + 7;
}

TShapeEditorLogic::TShapeEditorLogic(TLayerList& layers, TEditorState& state)
    : layers_(layers), state_(state) {}

TSignLayer* TShapeEditorLogic::Shape(int index) const {
    // The range and kind checks come before the cast, so an index of −1 or past the end gives
    // nullptr rather than touching the list.
    if (index < 0 || index >= static_cast<int>(layers_.size()) || layers_[index]->Kind != lkShape) {
        return nullptr;
    }
    return dynamic_cast<TSignLayer*>(layers_[index].get());
}

// drawn_ is compared by address and never dereferenced, so a shape erased from the list yields −1
// here.
int TShapeEditorLogic::DrawnIndex() const {
    if (drawn_ == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].get() == drawn_) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TSignLayer* TShapeEditorLogic::DrawnShape() const {
    return Shape(DrawnIndex());
}

void TShapeEditorLogic::StopEditingAll() {
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (TSignLayer* shape = Shape(static_cast<int>(i))) {
            shape->Editing = false;
            shape->SelectedPoint = -1;
        }
    }
}

// Other shapes lose their handles first; the cross cursor makes the next presses place points on
// this shape.
void TShapeEditorLogic::BeginDrawing(TSignLayer& shape) {
    StopEditingAll();
    shape.Drawing = true;
    drawn_ = &shape;
    placingPoints_ = false;
    cursor_ = TShapeCursor::Cross;
}

// Drawing state is cleared before the shape is checked, so even a shape that has left the list
// leaves the editor out of drawing mode. Another cursor than the cross is kept.
TShapePress TShapeEditorLogic::FinishDrawing(QSize frameSize) {
    const int index = DrawnIndex();
    TSignLayer* shape = Shape(index);
    placingPoints_ = false;
    drawn_ = nullptr;
    if (cursor_ == TShapeCursor::Cross) {
        cursor_ = TShapeCursor::Default;
    }
    if (shape == nullptr) {
        return TShapePress::Nothing;
    }
    if (!shape->Points.empty()) {
        shape->Points.pop_back(); // the point that followed the mouse
    }
    shape->Drawing = false;
    const int count = static_cast<int>(shape->Points.size());
    // A line with two placed points holds three before the pop and two after, and is kept; a curve
    // with two placed points is left with 2 < 3 and is removed.
    if (count < MinimumPoints(shape->ShapeKind)) {
        layers_.erase(layers_.begin() + index);
        // After a removal the selection falls on index 0, or −1 when the list is empty.
        state_.SelectedLayer = layers_.empty() ? -1 : 0;
        return TShapePress::Discarded;
    }
    // For paths, MinPointX and MinPointY are given the points up to index count − 1 and turned
    // into percents: a leftmost x of 192 on a 1920-wide frame gives X = 10. An empty frame is
    // skipped to avoid dividing by zero.
    if (IsPath(shape->ShapeKind) && !frameSize.isEmpty()) {
        shape->X = MinPointX(shape->Points, count - 1) / frameSize.width() * 100;
        shape->Y = MinPointY(shape->Points, count - 1) / frameSize.height() * 100;
    }
    return TShapePress::Finished;
}

// --- pressing ------------------------------------------------------------------------------------

TShapePress TShapeEditorLogic::Press(QPoint point, Qt::MouseButton button, QSize frameSize, bool locked) {
    // Dragging and DragOrigin are set before any branch, so a following Move steps from this press
    // whatever the press did.
    MoveShapesToFrame(layers_, frameSize);
    state_.Dragging = true;
    state_.DragOrigin = point;
    if (cursor_ == TShapeCursor::Cross) {
        if (DrawnShape() == nullptr) {
            return FinishDrawing(frameSize); // the shape left the list while it was drawn
        }
        if (button == Qt::LeftButton) {
            return Place(point);
        }
        // Only the right button finishes; other buttons leave drawing as it is.
        return button == Qt::RightButton ? FinishDrawing(frameSize) : TShapePress::Nothing;
    }
    if (cursor_ == TShapeCursor::Hand) {
        return GrabPoint(point, frameSize.width());
    }
    return Select(point, locked);
}

// The last point, which followed the mouse, is fixed at the press. A box's first press leaves one
// point, so a second is appended; its second press finds two points and ends the shape with
// exactly those two corners.
TShapePress TShapeEditorLogic::Place(QPoint point) {
    TSignLayer& shape = *DrawnShape();
    placingPoints_ = true;
    shape.Points.back() = ToFixed(point);
    if (IsPath(shape.ShapeKind) || shape.Points.size() < 2) {
        shape.Points.push_back(ToFixed(point)); // the next point, following the mouse
        return TShapePress::Placed;
    }
    // The second corner of a box ends it.
    placingPoints_ = false;
    shape.Drawing = false;
    drawn_ = nullptr;
    cursor_ = TShapeCursor::Default;
    return TShapePress::Finished;
}

TShapePress TShapeEditorLogic::GrabPoint(QPoint point, int frameWidth) {
    TSignLayer* shape = Shape(state_.SelectedLayer);
    // Handles are grabbed only on the selected shape while it shows them and is unturned.
    if (shape == nullptr || shape->Rotation != 0 || !shape->Editing) {
        return TShapePress::Nothing;
    }
    const int found = PointNear(shape->Points, point, GrabReach(frameWidth));
    if (found < 0) {
        return TShapePress::Nothing;
    }
    shape->SelectedPoint = found;
    return TShapePress::Grabbed;
}

bool TShapeEditorLogic::Pickable(int index, bool locked) const {
    const TSignLayer* shape = Shape(index);
    return shape != nullptr && shape->Visible && (!locked || index == state_.SelectedLayer);
}

// Layers are tried from index 0 upward, so the lowest hit index wins.
int TShapeEditorLogic::ShapeAt(QPoint point, bool locked) const {
    for (int index = 0; index < static_cast<int>(layers_.size()); ++index) {
        if (Pickable(index, locked) && HitTestSign(*Shape(index), point.x(), point.y())) {
            return index;
        }
    }
    return -1;
}

TShapePress TShapeEditorLogic::Select(QPoint point, bool locked) {
    // Every shape is let go first, so a press that hits nothing leaves none selected for editing.
    StopEditingAll();
    const int hit = ShapeAt(point, locked);
    if (hit < 0) {
        return TShapePress::Nothing;
    }
    Shape(hit)->Editing = true;
    state_.SelectedLayer = hit;
    return TShapePress::Selected;
}

// --- moving --------------------------------------------------------------------------------------

bool TShapeEditorLogic::Move(QPoint point, bool shift, QSize frameSize, bool locked) {
    MoveShapesToFrame(layers_, frameSize);
    // While points are placed the last point follows the mouse; if the drawn shape has left the
    // list, placing stops and the move is handled as an ordinary one.
    if (placingPoints_) {
        if (TSignLayer* shape = DrawnShape()) {
            shape->Points.back() = ToFixed(point); // the rubber band
            return true;
        }
        placingPoints_ = false;
    }
    // Hover runs before the handle check, so the hand set below overrides the move cursor it may
    // choose.
    if (!state_.Dragging && cursor_ != TShapeCursor::Cross) {
        Hover(point, locked);
    }
    TSignLayer* shape = Shape(state_.SelectedLayer);
    if (shape == nullptr || !shape->Editing) {
        return false;
    }
    if (!state_.Dragging) {
        // Handles are offered only where they are shown: on an unturned shape.
        if (shape->Rotation == 0 && PointNear(shape->Points, point, kHandleHover) >= 0) {
            cursor_ = TShapeCursor::Hand;
        }
        // Only the cursor may have changed, which needs no redraw.
        return false;
    }
    if (cursor_ == TShapeCursor::Move) {
        MoveShape(*shape, point, shift, frameSize);
        return true;
    }
    if (cursor_ == TShapeCursor::Hand && shape->Rotation == 0) {
        MovePoint(*shape, point, shift);
        return true;
    }
    return false;
}

void TShapeEditorLogic::Hover(QPoint point, bool locked) {
    cursor_ = ShapeAt(point, locked) >= 0 ? TShapeCursor::Move : TShapeCursor::Default;
}

// Clearing AxisLocked lets the next Shift drag pick a fresh axis origin.
void TShapeEditorLogic::Release() {
    state_.Dragging = false;
    state_.AxisLocked = false;
}

bool TShapeEditorLogic::Nudge(QPoint step, QSize frameSize) {
    TSignLayer* shape = Shape(state_.SelectedLayer);
    if (placingPoints_ || state_.Dragging || shape == nullptr || shape->Drawing || frameSize.isEmpty()) {
        return false;
    }
    // With the origin at (0, 0) the step's delta is `step` itself, so (1, 0) moves the shape one
    // pixel right.
    state_.DragOrigin = QPoint(0, 0);
    MoveShape(*shape, step, false, frameSize);
    return true;
}

// The delta is measured from DragOrigin, which MoveShape and MovePoint advance each time, so steps
// add up to the whole drag. With Shift the axis follows the larger distance from AxisOrigin, fixed
// at the first shifted step: from (100, 100) to (110, 104) it is X, and y is zeroed. Equal
// distances choose Y, and the axis is chosen again on every step.
TShapeEditorLogic::TDragStep TShapeEditorLogic::Step(QPoint point, bool shift) {
    TDragStep step{point - state_.DragOrigin};
    if (shift) {
        if (!state_.AxisLocked) {
            state_.AxisOrigin = point;
            state_.AxisLocked = true;
        }
        const QPoint away = point - state_.AxisOrigin;
        step.AlongX = std::abs(away.x()) > std::abs(away.y());
        step.AlongY = !step.AlongX;
        if (!step.AlongX) {
            step.Delta.setX(0);
        }
        if (!step.AlongY) {
            step.Delta.setY(0);
        }
    }
    return step;
}

void TShapeEditorLogic::MoveShape(TSignLayer& shape, QPoint point, bool shift, QSize frameSize) {
    if (frameSize.isEmpty()) {
        return;
    }
    const TDragStep step = Step(point, shift);
    const double width = frameSize.width();
    const double height = frameSize.height();
    if (step.AlongX) {
        // The percent is turned into whole pixels before the delta is added: X = 50 on 1920 gives
        // 960, plus 10 makes 970, stored as 50.52…
        shape.X = (RoundHalfEven(width * shape.X / 100) + step.Delta.x()) / width * 100;
    }
    if (step.AlongY) {
        shape.Y = (RoundHalfEven(height * shape.Y / 100) + step.Delta.y()) / height * 100;
    }
    // With a key under the playhead the key's points move: they are what is drawn at its time.
    const int key = shape.SelectedKey;
    // Only one point list moves: the selected key's when the index is valid, the shape's own
    // otherwise.
    TArrayOfFixedPoint& points = key >= 0 && key < static_cast<int>(shape.KeyFrames.size())
                                     ? shape.KeyFrames[key]->Points
                                     : shape.Points;
    for (TFixedPoint& p : points) {
        p.X += ToFixed(step.Delta.x());
        p.Y += ToFixed(step.Delta.y());
    }
    state_.DragOrigin = point;
}

void TShapeEditorLogic::MovePoint(TSignLayer& shape, QPoint point, bool shift) {
    const int index = shape.SelectedPoint;
    if (index < 0 || index >= static_cast<int>(shape.Points.size())) {
        return;
    }
    const TDragStep step = Step(point, shift);
    TFixedPoint& moved = shape.Points[index];
    moved.X += ToFixed(step.Delta.x());
    moved.Y += ToFixed(step.Delta.y());
    // A key under the playhead takes the point's new place (keys may hold fewer points).
    const int key = shape.SelectedKey;
    // The key takes only the coordinates moved on this step, so with Shift the other axis of the
    // key point is kept.
    if (key >= 0 && key < static_cast<int>(shape.KeyFrames.size()) &&
        index < static_cast<int>(shape.KeyFrames[key]->Points.size())) {
        TFixedPoint& keyPoint = shape.KeyFrames[key]->Points[index];
        if (step.AlongX) {
            keyPoint.X = moved.X;
        }
        if (step.AlongY) {
            keyPoint.Y = moved.Y;
        }
    }
    state_.DragOrigin = point;
}
