/*
 * Builds the shape editor's own controls on the common editor frame and passes mouse, key and
 * option events to TShapeEditorLogic, which holds the shape being drawn and the cursor it wants.
 * FollowPress turns each press's outcome into grabbing or releasing the mouse, focus, the layer
 * list's row and a redrawn preview. Option controls write into the selected shape through
 * EditShape, which does nothing while the frame is Updating, so filling the controls in
 * LoadKindValues never writes back into the layer. A shape still being drawn is finished by
 * EndDrawing before a new one is created, before a key is added and when the dialog closes.
 */
#include "editors/ShapeEditor.h"

#include <QCheckBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>

#include <utility>

#include "editors/EditorControls.h"
#include "editors/EditorDisplay.h"
#include "editors/EditorLayerList.h"
#include "widgets/ColorSwatch.h"
#include "widgets/ZemButton.h"

namespace {

constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
// Tops of the opacity and rotation sliders in this editor; their labels sit 2 px higher.
constexpr int kOpacityTop = 326;
constexpr int kRotateTop = 373;
constexpr QSize kCheckSize(18, 18);      // a check box without its own text
constexpr int kEscapeReleaseDelay = 100; // ms between the posted right press and its release

// Sets name, geometry and white caption text on a new control and returns it, so it can be made
// and assigned in one expression.
template <class Control> Control* Named(Control* control, const char* name, QRect place) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    control->setPalette(palette);
    return control;
}

// The swatch's size is fixed to the place's, and it is moved to the place's top left.
TColorSwatch* MakeSwatch(QWidget* parent, const char* name, QRgb color, QRect place) {
    auto* swatch = new TColorSwatch(color, parent);
    swatch->setObjectName(QString::fromLatin1(name));
    swatch->setFixedSize(place.size());
    swatch->move(place.topLeft());
    return swatch;
}

// Maps the logic's cursor to Qt's; any cursor not named here shows as an arrow.
Qt::CursorShape CursorShape(TShapeCursor cursor) {
    switch (cursor) {
    case TShapeCursor::Cross:
        return Qt::CrossCursor;
    case TShapeCursor::Move:
        return Qt::SizeAllCursor;
    case TShapeCursor::Hand:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

TADD_SIGN_FORM::TADD_SIGN_FORM(TEditorSources sources, QWidget* parent)
    : TEditorFrame(sources, lkShape, QStringLiteral("Shape"), parent),
      shapeLogic_(sources.Layers, sources.State) {
    // The frame's position boxes are kept under these names and hidden, since this editor never
    // writes positions as keys.
    sign_x = PositionX;
    sign_y = PositionY;
    sign_x->setObjectName(QStringLiteral("sign_x"));
    sign_y->setObjectName(QStringLiteral("sign_y"));
    sign_x->hide();
    sign_y->hide();
    ADD_Sign_BUTTON = AddButton;
    ADD_Sign_BUTTON->setObjectName(QStringLiteral("ADD_Sign_BUTTON"));
    ZemButton11 = CloseButton;
    ZemButton11->setObjectName(QStringLiteral("ZemButton11"));
    PlaceCommonControls();
    CreateKindControls();
    CreateStrokeControls();

    connect(Display, &TEditorDisplay::MouseDown, this,
            [this](QPoint point, Qt::KeyboardModifiers, Qt::MouseButton button) {
                SIGN_DISPLAYMouseDown(point, button);
            });
    connect(Display, &TEditorDisplay::MouseMove, this, [this](QPoint point, Qt::KeyboardModifiers modifiers) {
        // Only the Shift state of the modifiers reaches the handler.
        SIGN_DISPLAYMouseMove(point, modifiers.testFlag(Qt::ShiftModifier));
    });
    connect(Display, &TEditorDisplay::MouseUp, this, [this] { SIGN_DISPLAYMouseUp(); });
    // Escape finishes a shape wherever the focus is; otherwise it closes the dialog as usual.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        // When no points are being placed FormKeyPress returns false, and Escape closes the dialog
        // as a rejection.
        if (!FormKeyPress(Qt::Key_Escape)) {
            reject();
        }
    });
}

TADD_SIGN_FORM::~TADD_SIGN_FORM() = default;

// Moves the frame's shared controls into this editor's layout.
void TADD_SIGN_FORM::PlaceCommonControls() {
    Display->move(1, Display->y());
    Opacity_JD->move(Opacity_JD->x(), kOpacityTop);
    Rotate_JD->move(Rotate_JD->x(), kRotateTop);
    Label5->move(Label5->x(), kOpacityTop - 2);
    Label6->move(Label6->x(), kRotateTop - 2);
    // Under the rotation slider, its caption after it.
    ROTATE_X->move(EditorLayout::kCaptionColumn, kRotateTop + 16);
    Artwork().AddCaption(ROTATE_X, TCaptionSide::Right, QStringLiteral("Rotation factor"));
}

void TADD_SIGN_FORM::CreateKindControls() {
    // Each radio button passes its own shape kind to RadioClick when clicked.
    const auto radio = [this](const char* name, int top, int32_t kind) {
        auto* button = Named(new QRadioButton(this), name, {496, top, 18, 18});
        connect(button, &QRadioButton::clicked, this, [this, kind] { RadioClick(kind); });
        return button;
    };
    // The boxes are bare; their small captions are painted after them, as under the radios.
    const auto check = [this](const char* name, const QString& caption, QPoint at) {
        QCheckBox* box = Named(new QCheckBox(this), name, {at, kCheckSize});
        Artwork().AddCaption(box, TCaptionSide::RightSmall, caption);
        return box;
    };
    Artwork().AddCaption({497, 36, 100, 16}, QStringLiteral("Shape:"));
    const std::pair<int, QString> radioCaptions[] = {{82, QStringLiteral("Line")},
                                                     {157, QStringLiteral("Curve")},
                                                     {196, QStringLiteral("Rect.")},
                                                     {234, QStringLiteral("Ellipse")}};
    for (const auto& [top, caption] : radioCaptions) {
        Artwork().AddHeading({490, top, 50, 12}, caption);
    }
    line_radio = radio("line_radio", 61, skLine);
    // Line is chosen at first, so Controls gives skLine until another radio is checked.
    line_radio->setChecked(true);
    line_arrow = check("line_arrow", QStringLiteral("Arrow"), {544, 64});
    line_arrow_size = MakeSpin(this, "line_arrow_size", 1, 1000, 8, {597, 62, 56, 22});
    line_close = check("line_close", QStringLiteral("Close"), {544, 89});
    line_fill = check("line_fill", QStringLiteral("Fill"), {600, 109});
    line_color = MakeSwatch(this, "line_color", kYellow, {644, 109, 64, 17});

    BZ_RADIO = radio("BZ_RADIO", 136, skCurve);
    curve_arrow = check("curve_arrow", QStringLiteral("Arrow"), {544, 144});
    curve_arrow_size = MakeSpin(this, "curve_arrow_size", 1, 1000, 8, {597, 142, 56, 22});

    R_RADIO = radio("R_RADIO", 175, skRectangle);
    R_FILL = check("R_FILL", QStringLiteral("Fill"), {544, 182});
    R_FILLCOLOR = MakeSwatch(this, "R_FILLCOLOR", kYellow, {603, 181, 64, 17});

    CIR_RADIO = radio("CIR_RADIO", 213, skEllipse);
    CIR_FILL = check("CIR_FILL", QStringLiteral("Fill"), {544, 220});
    CIR_FILLCOLOR = MakeSwatch(this, "CIR_FILLCOLOR", kYellow, {603, 219, 64, 17});

    Artwork().AddCaption(line_arrow_size, TCaptionSide::Right, QStringLiteral("px"));
    Artwork().AddCaption(curve_arrow_size, TCaptionSide::Right, QStringLiteral("px"));

    connect(line_arrow, &QCheckBox::clicked, this, &TADD_SIGN_FORM::line_arrowClick);
    connect(line_close, &QCheckBox::clicked, this, &TADD_SIGN_FORM::line_closeClick);
    connect(line_fill, &QCheckBox::clicked, this, &TADD_SIGN_FORM::line_fillClick);
    connect(line_arrow_size, &QSpinBox::valueChanged, this, &TADD_SIGN_FORM::line_arrow_sizeChange);
    connect(curve_arrow, &QCheckBox::clicked, this, &TADD_SIGN_FORM::curve_arrowClick);
    connect(curve_arrow_size, &QSpinBox::valueChanged, this, &TADD_SIGN_FORM::curve_arrow_sizeChange);
    connect(R_FILL, &QCheckBox::clicked, this, &TADD_SIGN_FORM::R_FILLClick);
    connect(CIR_FILL, &QCheckBox::clicked, this, &TADD_SIGN_FORM::CIR_FILLClick);
    // All three fill swatches go to one handler, which sets the selected shape's FillColor
    // whatever its kind.
    for (TColorSwatch* swatch : {line_color, R_FILLCOLOR, CIR_FILLCOLOR}) {
        connect(swatch, &TColorSwatch::ColorChosen, this, &TADD_SIGN_FORM::FillColorChosen);
    }
}

void TADD_SIGN_FORM::CreateStrokeControls() {
    DRAW_COLOR = MakeSwatch(this, "DRAW_COLOR", kRed, {563, 274, 56, 17}); // leaves room for "Width"
    LINE_WIDTH = MakeSpin(this, "LINE_WIDTH", 1, 1000, 2, {664, 272, 56, 22});
    Artwork().AddCaption(DRAW_COLOR, TCaptionSide::Left, QStringLiteral("Line color"));
    Artwork().AddCaption(LINE_WIDTH, TCaptionSide::Left, QStringLiteral("Width"));
    connect(DRAW_COLOR, &TColorSwatch::ColorChosen, this, &TADD_SIGN_FORM::DRAW_COLORChosen);
    connect(LINE_WIDTH, &QSpinBox::valueChanged, this, &TADD_SIGN_FORM::LINE_WIDTHChange);
}

// --- creating and loading ------------------------------------------------------------------------

TShapeControls TADD_SIGN_FORM::Controls() const {
    // The radios are tested ellipse, rectangle, curve; when none of these is checked the kind is
    // line.
    TShapeControls c;
    c.ShapeKind = CIR_RADIO->isChecked()  ? skEllipse
                  : R_RADIO->isChecked()  ? skRectangle
                  : BZ_RADIO->isChecked() ? skCurve
                                          : skLine;
    c.LineColor = DRAW_COLOR->Color();
    c.LineWidth = LINE_WIDTH->value();
    c.LineArrow = line_arrow->isChecked();
    c.LineArrowSize = line_arrow_size->value();
    c.LineClosed = line_close->isChecked();
    c.LineFilled = line_fill->isChecked();
    c.LineFillColor = line_color->Color();
    c.CurveArrow = curve_arrow->isChecked();
    c.CurveArrowSize = curve_arrow_size->value();
    c.RectangleFilled = R_FILL->isChecked();
    c.RectangleFillColor = R_FILLCOLOR->Color();
    c.EllipseFilled = CIR_FILL->isChecked();
    c.EllipseFillColor = CIR_FILLCOLOR->Color();
    return c;
}

void TADD_SIGN_FORM::ADD_Sign_BUTTONClick() {
    AddLayer(CreateLayer());
}

// EndDrawing must come first, or a second shape would be begun while the logic still holds the
// first. The new shape is sized for the current frame and made the one being drawn, the display
// grabs the mouse, and ownership passes out through the returned pointer.
TLayerPtr TADD_SIGN_FORM::CreateLayer() {
    EndDrawing(); // a shape still being drawn is finished before the next one starts
    auto shape = NewShapeLayer(Controls(), QSize(FrameBitmap().Width(), FrameBitmap().Height()));
    shapeLogic_.BeginDrawing(*shape);
    ShowCursor();
    ConfineCursor(true);
    return TLayerPtr(shape.release());
}

void TADD_SIGN_FORM::LoadKindValues(TLayer& layer, int key) {
    auto* shape = dynamic_cast<TSignLayer*>(&layer);
    // Only the layer itself (key below 0) fills the controls.
    if (shape == nullptr || key >= 0) {
        return; // a key frame holds nothing of the shape's own controls
    }
    if (!shape->Drawing) {
        shape->Editing = true; // show its handles
        // SelectedPoint -1 leaves no point handle chosen.
        shape->SelectedPoint = -1;
    }
    // ShowShapeInControls fills c from the shape, starting from the controls' current values,
    // which stay for anything it does not set.
    TShapeControls c = Controls();
    ShowShapeInControls(*shape, c);
    DRAW_COLOR->SetColor(c.LineColor);
    LINE_WIDTH->setValue(c.LineWidth);
    line_arrow->setChecked(c.LineArrow);
    line_arrow_size->setValue(c.LineArrowSize);
    line_close->setChecked(c.LineClosed);
    line_fill->setChecked(c.LineFilled);
    line_color->SetColor(c.LineFillColor);
    curve_arrow->setChecked(c.CurveArrow);
    curve_arrow_size->setValue(c.CurveArrowSize);
    R_FILL->setChecked(c.RectangleFilled);
    R_FILLCOLOR->SetColor(c.RectangleFillColor);
    CIR_FILL->setChecked(c.EllipseFilled);
    CIR_FILLCOLOR->SetColor(c.EllipseFillColor);
    // The array is indexed directly by the kind, in the order line, curve, rectangle, ellipse; a
    // kind outside skLine..skEllipse leaves the radios and groups as they were.
    QRadioButton* radios[] = {line_radio, BZ_RADIO, R_RADIO, CIR_RADIO};
    if (c.ShapeKind >= skLine && c.ShapeKind <= skEllipse) {
        radios[c.ShapeKind]->setChecked(true);
        EnableGroup(c.ShapeKind);
    }
}

void TADD_SIGN_FORM::done(int result) {
    // The mouse grab is released before the dialog closes, or the display would keep the mouse
    // once hidden.
    EndDrawing();
    shapeLogic_.StopEditingAll();
    ConfineCursor(false);
    TEditorFrame::done(result);
}

// --- the option controls -------------------------------------------------------------------------

void TADD_SIGN_FORM::RadioClick(int32_t shapeKind) {
    EnableGroup(shapeKind);
}

// Only the chosen kind's options are enabled; for a line, ShowLineChoices then narrows them by the
// arrow and close boxes.
void TADD_SIGN_FORM::EnableGroup(int32_t shapeKind) {
    for (QWidget* control : {static_cast<QWidget*>(line_arrow), static_cast<QWidget*>(line_arrow_size),
                             static_cast<QWidget*>(line_close), static_cast<QWidget*>(line_fill),
                             static_cast<QWidget*>(line_color)}) {
        control->setEnabled(shapeKind == skLine);
    }
    curve_arrow->setEnabled(shapeKind == skCurve);
    curve_arrow_size->setEnabled(shapeKind == skCurve);
    R_FILL->setEnabled(shapeKind == skRectangle);
    R_FILLCOLOR->setEnabled(shapeKind == skRectangle);
    CIR_FILL->setEnabled(shapeKind == skEllipse);
    CIR_FILLCOLOR->setEnabled(shapeKind == skEllipse);
    if (shapeKind == skLine) {
        ShowLineChoices();
    }
}

// With arrow checked the size is on and fill and fill colour are off; with close checked it is the
// other way round; with neither checked the enabled states stay as they were.
void TADD_SIGN_FORM::ShowLineChoices() {
    if (line_arrow->isChecked()) {
        line_arrow_size->setEnabled(true);
        line_fill->setEnabled(false);
        line_color->setEnabled(false);
    } else if (line_close->isChecked()) {
        line_arrow_size->setEnabled(false);
        line_fill->setEnabled(true);
        line_color->setEnabled(true);
    }
}

TSignLayer* TADD_SIGN_FORM::EditableShape() {
    return state_.Updating ? nullptr : dynamic_cast<TSignLayer*>(SelectedOwnLayer());
}

// Runs `change` on the selected shape and redraws the preview; without an editable shape neither
// happens.
template <class Change> void TADD_SIGN_FORM::EditShape(Change change) {
    if (TSignLayer* shape = EditableShape()) {
        change(*shape);
        RenderPreview();
    }
}

void TADD_SIGN_FORM::line_arrowClick(bool checked) {
    if (checked) {
        // setChecked does not emit clicked, so line_closeClick does not run here; the lambda below
        // clears Closed on the shape itself.
        line_close->setChecked(false);
    }
    ShowLineChoices();
    EditShape([checked](TSignLayer& shape) {
        shape.Arrow = checked;
        shape.Closed = shape.Closed && !checked; // a polyline is closed or has an arrow, never both
    });
}

void TADD_SIGN_FORM::line_closeClick(bool checked) {
    if (checked) {
        // As in line_arrowClick: unchecking arrow here does not run its handler, so Arrow is
        // cleared in the lambda.
        line_arrow->setChecked(false);
    }
    ShowLineChoices();
    EditShape([checked](TSignLayer& shape) {
        shape.Closed = checked;
        shape.Arrow = shape.Arrow && !checked;
    });
}

void TADD_SIGN_FORM::line_fillClick(bool checked) {
    EditShape([checked](TSignLayer& shape) { shape.Filled = checked; });
}

void TADD_SIGN_FORM::line_arrow_sizeChange(int value) {
    EditShape([value](TSignLayer& shape) { shape.ArrowSize = value; });
}

void TADD_SIGN_FORM::curve_arrowClick(bool checked) {
    EditShape([checked](TSignLayer& shape) { shape.Arrow = checked; });
}

void TADD_SIGN_FORM::curve_arrow_sizeChange(int value) {
    EditShape([value](TSignLayer& shape) { shape.ArrowSize = value; });
}

void TADD_SIGN_FORM::R_FILLClick(bool checked) {
    EditShape([checked](TSignLayer& shape) { shape.Filled = checked; });
}

void TADD_SIGN_FORM::CIR_FILLClick(bool checked) {
    EditShape([checked](TSignLayer& shape) { shape.Filled = checked; });
}

void TADD_SIGN_FORM::LINE_WIDTHChange(int value) {
    EditShape([value](TSignLayer& shape) { shape.LineWidth = value; });
}

void TADD_SIGN_FORM::DRAW_COLORChosen(QRgb color) {
    EditShape([color](TSignLayer& shape) { shape.LineColor = color; });
}

// Serves all three fill swatches.
void TADD_SIGN_FORM::FillColorChosen(QRgb color) {
    EditShape([color](TSignLayer& shape) { shape.FillColor = color; });
}

// --- the mouse on the display --------------------------------------------------------------------

Qt::CursorShape TADD_SIGN_FORM::SignCursor() const {
    return CursorShape(shapeLogic_.Cursor());
}

void TADD_SIGN_FORM::ShowCursor() {
    Display->setCursor(SignCursor());
}

// While a shape is drawn the mouse stays on the display: it holds the mouse, and the handlers
// pull the cursor back inside.
void TADD_SIGN_FORM::ConfineCursor(bool confine) {
    // The flag keeps grabMouse and releaseMouse from being called twice in a row.
    if (confine == confined_) {
        return;
    }
    confined_ = confine;
    if (confine) {
        Display->grabMouse();
    } else {
        Display->releaseMouse();
    }
}

void TADD_SIGN_FORM::SIGN_DISPLAYMouseDown(QPoint point, Qt::MouseButton button) {
    // Kept so that Escape can replay a right press at the last point the mouse reached.
    lastPoint_ = point;
    const QSize frameSize(FrameBitmap().Width(), FrameBitmap().Height());
    FollowPress(shapeLogic_.Press(point, button, frameSize, Locked()));
}

// Every outcome ends with the cursor set from the logic and the preview redrawn.
void TADD_SIGN_FORM::FollowPress(TShapePress press) {
    switch (press) {
    case TShapePress::Finished:
        ConfineCursor(false);
        Display->setFocus();
        SelectLayerRow(state_.SelectedLayer); // shows its handles and its place
        break;
    case TShapePress::Discarded:
        ConfineCursor(false);
        layer_list->Rebuild();
        // The list is hidden when no layer is selected (SelectedLayer below 0).
        layer_list->setVisible(state_.SelectedLayer >= 0);
        if (state_.SelectedLayer >= 0) {
            layer_list->setFocus();
            // The list's signals are blocked while its row is set; SelectLayerRow then shows the
            // selection.
            const QSignalBlocker blocker(layer_list);
            layer_list->setCurrentRow(state_.SelectedLayer);
        }
        SelectLayerRow(state_.SelectedLayer);
        TimeLinePaint();
        break;
    case TShapePress::Selected: {
        const QSignalBlocker blocker(layer_list);
        layer_list->setCurrentRow(state_.SelectedLayer);
        SelectLayerRow(state_.SelectedLayer);
        break;
    }
    default:
        // While the logic still wants the cross cursor a shape is being drawn, and the mouse stays
        // grabbed.
        if (shapeLogic_.Cursor() != TShapeCursor::Cross) {
            ConfineCursor(false); // the drawn shape left the list
        }
        break;
    }
    ShowCursor();
    RenderPreview();
}

void TADD_SIGN_FORM::SIGN_DISPLAYMouseMove(QPoint point, bool shift) {
    lastPoint_ = point;
    ShowDrawingNote();
    if (confined_) {
        // While the mouse is grabbed the cursor is pulled back inside the display in screen
        // coordinates. For a 400 × 300 display at screen (100, 50), a cursor at (520, 40) is set
        // to (499, 50), since QRect's right and bottom are the last pixels inside.
        const QRect area(Display->mapToGlobal(QPoint(0, 0)), Display->size());
        const QPoint cursor = QCursor::pos();
        const QPoint inside(std::clamp(cursor.x(), area.left(), area.right()),
                            std::clamp(cursor.y(), area.top(), area.bottom()));
        if (inside != cursor) {
            QCursor::setPos(inside);
        }
    }
    const QSize frameSize(FrameBitmap().Width(), FrameBitmap().Height());
    // Move reports whether a shape changed; only then are the boxes and preview updated, while the
    // cursor is set on every move.
    const bool changed = shapeLogic_.Move(point, shift, frameSize, Locked());
    ShowCursor();
    if (changed) {
        ShowShapeMoved();
    }
}

void TADD_SIGN_FORM::NudgeSelectedLayer(QPoint step) {
    if (shapeLogic_.Nudge(step, QSize(FrameBitmap().Width(), FrameBitmap().Height()))) {
        ShowShapeMoved();
    }
}

void TADD_SIGN_FORM::ShowShapeMoved() {
    // A shape still being drawn does not update the position boxes; the preview is redrawn either
    // way.
    if (const TSignLayer* shape = dynamic_cast<TSignLayer*>(SelectedOwnLayer()); shape && !shape->Drawing) {
        SetPositionBoxes(shape->X, shape->Y);
    }
    RenderPreview();
}

void TADD_SIGN_FORM::SIGN_DISPLAYMouseUp() {
    shapeLogic_.Release();
}

// The instructions are written once per run, over the picture, on the first move after "Add".
void TADD_SIGN_FORM::ShowDrawingNote() {
    const TSignLayer* selected = dynamic_cast<TSignLayer*>(SelectedOwnLayer());
    const bool topIsShape = !Logic().Layers().empty() && Logic().Layers()[0]->Kind == lkShape;
    // The note appears only once per run, only when the selected layer is a shape with exactly one
    // point and the top layer is a shape.
    if (HintShown || selected == nullptr || !topIsShape || selected->Points.size() != 1) {
        return;
    }
    HintShown = true;
    const QString first = QStringLiteral("1: Left click to start creating a shape.");
    const QString second = QStringLiteral("2: Right click to finish.");
    // Each line is written in black one pixel down and right, then in white over it, as a shadow.
    Display->ShowNote({{first, {101, 161}, Qt::black},
                       {second, {101, 181}, Qt::black},
                       {first, {100, 160}, Qt::white},
                       {second, {100, 180}, Qt::white}});
}

bool TADD_SIGN_FORM::FormKeyPress(int key) {
    if (key != Qt::Key_Escape || !shapeLogic_.PlacingPoints()) {
        return false;
    }
    // As a right click would, with its release a moment later.
    SIGN_DISPLAYMouseDown(lastPoint_, Qt::RightButton);
    // The timer has this dialog as context, so the release is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(kEscapeReleaseDelay, this, [this] { SIGN_DISPLAYMouseUp(); });
    return true;
}

void TADD_SIGN_FORM::EndDrawing() {
    // A cross cursor or a shape held by the logic means drawing is under way; otherwise nothing is
    // done.
    if (shapeLogic_.Cursor() == TShapeCursor::Cross || shapeLogic_.DrawnShape() != nullptr) {
        const QSize frameSize(FrameBitmap().Width(), FrameBitmap().Height());
        // The outcome of finishing goes through FollowPress, as a press's outcome would.
        FollowPress(shapeLogic_.FinishDrawing(frameSize));
    }
}
