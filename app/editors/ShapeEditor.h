// The shape watermark editor "Shape": the common editor frame plus the shape options (polyline
// with arrow, closing and fill; curve with arrow; rectangle and ellipse with fill; line colour and
// width). "Add" starts a new shape of the chosen kind, drawn point by point with the mouse on the
// display (left clicks place points, a right click or Escape finishes a polyline or curve, the
// second click finishes a box); existing shapes are picked by their outline, moved whole, and
// reshaped by their point handles. The position boxes are hidden and never write key frames.
//
// Created once at start-up and shown modally by the main window (see TEditorFrame for what it
// borrows). Main thread only.
#pragma once

#include "editors/EditorFrame.h"
#include "editors/ShapeEditorLogic.h"

class QCheckBox;
class QRadioButton;
class TColorSwatch;

class TADD_SIGN_FORM : public TEditorFrame {
    Q_OBJECT
public:
    explicit TADD_SIGN_FORM(TEditorSources sources, QWidget* parent = nullptr);
    ~TADD_SIGN_FORM() override;

    TShapeEditorLogic& ShapeLogic() { return shapeLogic_; }
    Qt::CursorShape SignCursor() const;

    // The shape editor's own controls.
    QRadioButton* line_radio;
    QCheckBox* line_arrow;
    QSpinBox* line_arrow_size;
    QCheckBox* line_close;
    QCheckBox* line_fill;
    TColorSwatch* line_color;
    QRadioButton* BZ_RADIO;
    QCheckBox* curve_arrow;
    QSpinBox* curve_arrow_size;
    QRadioButton* R_RADIO;
    QCheckBox* R_FILL;
    TColorSwatch* R_FILLCOLOR;
    QRadioButton* CIR_RADIO;
    QCheckBox* CIR_FILL;
    TColorSwatch* CIR_FILLCOLOR;
    TColorSwatch* DRAW_COLOR;
    QSpinBox* LINE_WIDTH;
    QDoubleSpinBox *sign_x, *sign_y; // hidden; they follow the shape's position
    TZemButton *ADD_Sign_BUTTON, *ZemButton11;

    // The handlers, also driven directly by tests. Display points are frame pixels.
    void ADD_Sign_BUTTONClick();
    void SIGN_DISPLAYMouseDown(QPoint point, Qt::MouseButton button);
    void SIGN_DISPLAYMouseMove(QPoint point, bool shift);
    void SIGN_DISPLAYMouseUp();
    void RadioClick(int32_t shapeKind); // line_radio, BZ_RADIO, R_RADIO, CIR_RADIO
    void line_arrowClick(bool checked);
    void line_closeClick(bool checked);
    void line_fillClick(bool checked);
    void line_arrow_sizeChange(int value);
    void curve_arrowClick(bool checked);
    void curve_arrow_sizeChange(int value);
    void R_FILLClick(bool checked);
    void CIR_FILLClick(bool checked);
    void LINE_WIDTHChange(int value);
    void DRAW_COLORChosen(QRgb color);
    void FillColorChosen(QRgb color); // line_color, R_FILLCOLOR, CIR_FILLCOLOR
    // Escape while points are placed finishes the shape; true when the key was used.
    bool FormKeyPress(int key);
    void NudgeSelectedLayer(QPoint step) override;

protected:
    TLayerPtr CreateLayer() override;
    void LoadKindValues(TLayer& layer, int key) override;
    // A key takes the shape as it stands: a shape still being drawn is finished first, or its
    // points would be reset to the key's on every redraw while it is still growing.
    void BeforeAddKey() override { EndDrawing(); }
    bool EditInProgress() const override { return shapeLogic_.PlacingPoints(); }
    void FinishEditInProgress() override { EndDrawing(); }
    bool MovesLayersOnDisplay() const override { return false; }
    bool PositionWritesKey() const override { return false; }
    void done(int result) override;

private:
    void CreateKindControls();
    void CreateStrokeControls();
    void PlaceCommonControls();
    void EnableGroup(int32_t shapeKind);
    // Arrow and closing exclude each other on a polyline; fill goes with closing.
    void ShowLineChoices();
    TShapeControls Controls() const;
    TSignLayer* EditableShape(); // the selected shape, nullptr while Updating or without one
    template <class Change> void EditShape(Change change);
    void FollowPress(TShapePress press);
    void ShowDrawingNote();
    void ShowCursor();
    void ShowShapeMoved(); // the boxes and the picture after the selected shape moved
    void ConfineCursor(bool confine);
    void EndDrawing(); // finishes a shape still being drawn, as a right click would

    TShapeEditorLogic shapeLogic_;
    bool HintShown = false; // the drawing instructions were shown in this run
    bool confined_ = false;
    QPoint lastPoint_;
};
