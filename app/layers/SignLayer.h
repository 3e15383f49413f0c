// The shape watermark: a polyline (optionally closed, filled or ending in an arrow head), a smooth
// curve, a rectangle or an ellipse, stroked and filled with the layer's opacity and turned by its
// rotation. Points, opacity and rotation follow the key frames.
//
// The layer owns its points and key-frame records. It is changed on the main thread and drawn on
// whichever thread calls Draw; note that drawing a line or curve writes the turned points back.
#pragma once

#include <QRgb>

#include "layers/Geometry.h"
#include "layers/KeyFrames.h"
#include "layers/ShapeOutline.h"

// The state record of a shape watermark, and what each key frame stores a copy of. Points,
// Opacity and Rotation are animated (X, Y and RotationAngle are taken at the last key); the rest
// is per layer.
struct TMySign_LAYER {
    double X = 0; // the editor's position boxes; not used for drawing
    double Y = 0;
    int32_t Opacity = 0;         // 0..255, 255 opaque
    int64_t Rotation = 0;        // degrees, counter-clockwise on screen for positive values
    int64_t AppliedRotation = 0; // the rotation already turned into the points of a line or curve
    int32_t RotationAngle = 0;   // the editor's angle slider
    int32_t LineWidth = 0;       // stroke width in pixels
    // Frame pixels in 16.16. Lines and curves: every point in order. Rectangles and ellipses:
    // points 0 and 1 are opposite corners of the unturned box.
    TArrayOfFixedPoint Points;
    QRgb LineColor = 0; // stroke and arrow head colour; alpha ignored
    QRgb FillColor = 0; // alpha ignored
    bool Arrow = false; // arrow head at the last point of an open line or curve
    int32_t ArrowSize = 0;
    bool Closed = false;      // lines only
    bool Filled = false;      // closed lines, rectangles and ellipses
    int64_t KeyTime = 0;      // microseconds
    int32_t SelectedKey = -1; // the editors' key under the playhead; not used for drawing
};

class TSignLayer : public TKeyFramedLayer<TMySign_LAYER> {
public:
    const int32_t ShapeKind;
    bool Drawing = false;       // being drawn in the editor: a dashed border runs round the frame
    bool Editing = false;       // the editor shows the point handles
    int32_t SelectedPoint = -1; // the handle being dragged, −1 none

    // A shape of kind `shapeKind` (TShapeKind) with one point at (0, 0).
    explicit TSignLayer(int32_t shapeKind);

    void Draw(TFastBMP& frame, bool final, int64_t time) override;

protected:
    // Lines and curves store their points turned back to rotation 0.
    TMySign_LAYER KeyFrameCopy() const override;
    void CopyFromLastKey(const TMySign_LAYER& last) override;
    void InterpolateKeys(const TMySign_LAYER& a, const TMySign_LAYER& b,
                         const TKeyFramePosition& at) override;

private:
    bool IsPath() const { return ShapeKind == skLine || ShapeKind == skCurve; }
    // Turns the points of a line or curve to the current rotation and stores them.
    void TurnPathPoints();
    // Half the side of an edit handle, and the width of the drawing border, for a frame width.
    static int AidSize(int frameWidth);
};
