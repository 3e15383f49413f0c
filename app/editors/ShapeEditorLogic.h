// The shape editor without a window: a new shape's fields from the option controls and back, and
// the mouse on the display in frame pixels — drawing a new shape point by point, finishing or
// discarding it, picking a shape by its outline, moving it whole and dragging one of its points.
// One per shape editor window, which owns it; it borrows the layer list and the editor state (the
// shell's). Main thread only.
#pragma once

#include <memory>

#include <QPoint>
#include <QRgb>
#include <QSize>

#include "editors/EditorState.h"
#include "layers/SignLayer.h"

// What the option controls hold: the chosen kind and each kind's own values.
struct TShapeControls {
    int32_t ShapeKind = skLine;
    QRgb LineColor = qRgb(255, 0, 0);
    int LineWidth = 2;
    bool LineArrow = false;
    int LineArrowSize = 8;
    bool LineClosed = false;
    bool LineFilled = false;
    QRgb LineFillColor = qRgb(255, 255, 0);
    bool CurveArrow = false;
    int CurveArrowSize = 8;
    bool RectangleFilled = false;
    QRgb RectangleFillColor = qRgb(255, 255, 0);
    bool EllipseFilled = false;
    QRgb EllipseFillColor = qRgb(255, 255, 0);
};

// A shape of the controls' kind at rest (one point at (0, 0), fully opaque, unturned), with the
// line colour and width and its kind's own options. The caller owns it. Made on a frame of
// `frameSize` it is designed on that frame (it scales with other frames), and the start values of
// the controls become the frame's: the line 0.3 % of its height (at least 1 pixel), the arrow head
// in proportion to its width. Without a frame it keeps its pixel sizes everywhere.
std::unique_ptr<TSignLayer> NewShapeLayer(const TShapeControls& controls, QSize frameSize = {});
// Shapes designed on a frame of another size, re-expressed in the pixels of a frame of
// `frameSize` (which they are designed on from then on), so that the mouse, in that frame's
// pixels, finds and moves their points where they are drawn.
void MoveShapesToFrame(TLayerList& layers, QSize frameSize);
// The layer's kind and values into `controls`; the other kinds' values are left as they are.
void ShowShapeInControls(const TSignLayer& layer, TShapeControls& controls);
// The points a finished shape needs: three for a curve, two for the others.
int MinimumPoints(int32_t shapeKind);
// Half the side of the box in which a point is grabbed on a frame `frameWidth` wide.
int GrabReach(int frameWidth);

// The display's cursor, which also says what a press does.
enum class TShapeCursor { Default, Cross, Move, Hand };

// What a press on the display did, for the window to follow.
enum class TShapePress {
    Nothing,   // nothing the window must show beyond a redraw
    Placed,    // a point of the new shape was placed
    Finished,  // drawing ended and the shape was kept
    Discarded, // drawing ended with too few points: the shape was removed from the list
    Grabbed,   // a point handle was taken
    Selected,  // the shape at SelectedLayer was picked (or, when none was hit, every shape let go)
};

class TShapeEditorLogic {
public:
    // Within this distance of a point the hand cursor shows.
    static constexpr int kHandleHover = 7;

    TShapeEditorLogic(TLayerList& layers, TEditorState& state);

    TShapeCursor Cursor() const { return cursor_; }
    bool PlacingPoints() const { return placingPoints_; }
    // The shape being drawn, or nullptr (also once it has left the list).
    TSignLayer* DrawnShape() const;
    // Its index in the list, −1 for none.
    int DrawnIndex() const;

    // Lets every shape go (no handles, no selected point).
    void StopEditingAll();
    // Starts drawing `shape`, which the caller inserts at the top of the list right after.
    void BeginDrawing(TSignLayer& shape);
    // Ends the drawing as a right click does: the point following the mouse is dropped, and a
    // shape left with too few points is removed from the list. Nothing without a shape being drawn.
    TShapePress FinishDrawing(QSize frameSize);

    // The mouse on the display, in frame pixels. `locked`: only the selected layer may be picked.
    TShapePress Press(QPoint point, Qt::MouseButton button, QSize frameSize, bool locked);
    // True when the picture must be redrawn.
    bool Move(QPoint point, bool shift, QSize frameSize, bool locked);
    void Release();
    // Moves the selected shape whole by `step` as a drag by that much does; false (nothing
    // changes) while a shape is drawn or dragged, or without a selected finished shape.
    bool Nudge(QPoint step, QSize frameSize);

private:
    TSignLayer* Shape(int index) const; // the layer at `index` when it is a shape
    bool Pickable(int index, bool locked) const;
    int ShapeAt(QPoint point, bool locked) const;
    TShapePress Place(QPoint point);
    TShapePress GrabPoint(QPoint point, int frameWidth);
    TShapePress Select(QPoint point, bool locked);
    void Hover(QPoint point, bool locked);
    // The drag's step from DragOrigin; with Shift it runs along one axis only.
    struct TDragStep {
        QPoint Delta;
        bool AlongX = true;
        bool AlongY = true;
    };
    TDragStep Step(QPoint point, bool shift);
    void MoveShape(TSignLayer& shape, QPoint point, bool shift, QSize frameSize);
    void MovePoint(TSignLayer& shape, QPoint point, bool shift);

    TLayerList& layers_;
    TEditorState& state_;
    TShapeCursor cursor_ = TShapeCursor::Default;
    bool placingPoints_ = false;
    const TSignLayer* drawn_ = nullptr; // identity only: found again in the list before each use
};
