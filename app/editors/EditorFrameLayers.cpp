// The editor frame's layer list, property sliders, position boxes and moving layers on the display.
#include <QDoubleSpinBox>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>

#include "editors/EditorDisplay.h"
#include "editors/EditorFrame.h"
#include "editors/EditorLayerList.h"
#include "editors/TimelineMath.h"
#include "widgets/ZemButton.h"

namespace Slider = EditorPropertySlider;

TLayer* TEditorFrame::SelectedOwnLayer() {
    return logic_.IsOwn(state_.SelectedLayer) ? layers_[state_.SelectedLayer].get() : nullptr;
}

bool TEditorFrame::Locked() const {
    return !lock_2->isHidden();
}

void TEditorFrame::AddLayer(TLayerPtr layer) {
    InsertNewLayer(layers_, std::move(layer));
    layer_list->Rebuild();
    layer_list->show();
    layer_list->setFocus();
    layer_list->setCurrentRow(0); // selects the new layer and loads it
    RenderPreview();
}

// --- loading values into the controls ------------------------------------------------------------

void TEditorFrame::SetPositionBoxes(double x, double y) {
    const bool updating = state_.Updating;
    state_.Updating = true;
    PositionX->setValue(x);
    PositionY->setValue(y);
    state_.Updating = updating;
}

void TEditorFrame::LoadCommonValues(const TFrameValues& values) {
    SetPositionBoxes(values.X, values.Y);
    Opacity_JD->move(Slider::KnobForOpacity(values.Opacity), Opacity_JD->y());
    Label5->setText(QString::number(Slider::OpacityPercent(values.Opacity)));
    Rotate_JD->move(Slider::KnobForAngle(values.RotationAngle), Rotate_JD->y());
    Label6->setText(QString::number(values.RotationAngle));
    ROTATE_X->setValue(Slider::FactorFor(values.Rotation, values.RotationAngle));
}

// An edited layer with keys may have gained one at the playhead: its marker shows at once.
void TEditorFrame::ShowEditedValues() {
    if (logic_.KeyAddedByEdit()) {
        TimeLinePaint();
    }
    RenderPreview();
}

// A layer with keys is drawn for the playhead's time, which rewrites its values: the common
// controls show those, not the ones of the time shown before.
void TEditorFrame::ShowValuesAtPlayhead() {
    auto layer = logic_.SelectedOwn();
    if (!layer || layer->KeyCount() == 0) {
        return;
    }
    const bool updating = state_.Updating;
    state_.Updating = true;
    LoadCommonValues(layer->Values());
    state_.Updating = updating;
}

void TEditorFrame::LoadSelected() {
    TLayer* layer = SelectedOwnLayer();
    if (layer == nullptr) {
        return;
    }
    state_.Updating = true;
    LoadCommonValues(*logic_.ValuesToShow());
    LoadKindValues(*layer, -1);
    state_.Updating = false;
}

void TEditorFrame::LoadKey(int key) {
    TLayer* layer = SelectedOwnLayer();
    if (layer == nullptr) {
        return;
    }
    state_.Updating = true;
    LoadCommonValues(*logic_.ValuesToShow(key));
    LoadKindValues(*layer, key);
    state_.Updating = false;
}

// --- the layer list ------------------------------------------------------------------------------

void TEditorFrame::SelectLayerRow(int row) {
    if (row < 0 || row >= static_cast<int>(layers_.size())) {
        return;
    }
    state_.SelectedLayer = row;
    LoadSelected();
    TimeLinePaint();
}

void TEditorFrame::layer_listMouseDown(QPoint point, Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        return;
    }
    const int rowHeight = TEditorLayerList::kRowHeight;
    const int row = point.y() / rowHeight + layer_list->verticalScrollBar()->value();
    if (row < 0 || row >= static_cast<int>(layers_.size())) {
        return;
    }
    if (TEditorFrameLogic::InEyeArea(point.x(), point.y() % rowHeight)) {
        layers_[row]->Visible = !layers_[row]->Visible;
        RecordStep(layers_[row]->Visible ? QStringLiteral("Show layer") : QStringLiteral("Hide layer"));
    }
    layer_list->viewport()->update();
    RenderPreview();
}

// The list shows the selection the logic left, without loading anything twice.
void TEditorFrame::ShowSelectedRow() {
    {
        const QSignalBlocker blocker(layer_list);
        layer_list->setCurrentRow(state_.SelectedLayer);
    }
    layer_list->viewport()->update();
    LoadSelected();
    TimeLinePaint();
    RenderPreview();
}

void TEditorFrame::SpeedButton2Click() {
    if (!logic_.DeleteSelectedLayer()) {
        return;
    }
    RecordStep(QStringLiteral("Delete layer"));
    layer_list->Rebuild();
    layer_list->setVisible(!layers_.empty());
    ShowSelectedRow();
}

void TEditorFrame::SpeedButton3Click() {
    if (logic_.MoveSelectedUp()) {
        RecordStep(QStringLiteral("Move layer up"));
        ShowSelectedRow();
    }
}

void TEditorFrame::SpeedButton4Click() {
    if (logic_.MoveSelectedDown()) {
        RecordStep(QStringLiteral("Move layer down"));
        ShowSelectedRow();
    }
}

void TEditorFrame::LockClick() {
    const bool lock = !Locked();
    lock_1->setVisible(!lock);
    lock_2->setVisible(lock);
}

// --- property sliders and position boxes ---------------------------------------------------------

void TEditorFrame::OpacityKnobMoved(int knobLeft) {
    if (layers_.empty() || !Slider::KnobCanMoveTo(knobLeft)) {
        return;
    }
    Opacity_JD->move(knobLeft, Opacity_JD->y());
    if (logic_.SetOpacityFromKnob(knobLeft)) {
        Label5->setText(QString::number(Slider::OpacityPercent(Slider::OpacityForKnob(knobLeft))));
        ShowEditedValues();
    }
}

void TEditorFrame::RotateKnobMoved(int knobLeft) {
    if (layers_.empty() || !Slider::KnobCanMoveTo(knobLeft)) {
        return;
    }
    Rotate_JD->move(knobLeft, Rotate_JD->y());
    if (logic_.SetRotationFromKnob(knobLeft, ROTATE_X->value())) {
        Label6->setText(QString::number(Slider::AngleForKnob(knobLeft)));
        ShowEditedValues();
    }
}

void TEditorFrame::ROTATE_XChange() {
    if (state_.Updating) {
        return;
    }
    if (logic_.SetRotationFromKnob(Rotate_JD->x(), ROTATE_X->value())) {
        Label6->setText(QString::number(Slider::AngleForKnob(Rotate_JD->x())));
        ShowEditedValues();
        RecordStep(QStringLiteral("Rotate layer"), true);
    }
}

void TEditorFrame::PositionChange() {
    if (state_.Updating) {
        return;
    }
    if (logic_.SetPosition(PositionX->value(), PositionY->value(), PositionWritesKey())) {
        ShowEditedValues();
        // Typing a number changes the value at each digit: one step for the typing.
        RecordStep(QStringLiteral("Move layer"), true);
    }
}

// --- moving a layer on the display ---------------------------------------------------------------

void TEditorFrame::DisplayMouseDown(QPoint point) {
    if (!MovesLayersOnDisplay()) {
        return;
    }
    StartDrag(point);
    const int hit = logic_.LayerAt(point, Locked());
    if (hit >= 0) {
        displayCursor_ = Qt::SizeAllCursor;
        Display->setCursor(displayCursor_);
        layer_list->setCurrentRow(hit); // selects and loads it
        state_.SelectedLayer = hit;
    }
}

void TEditorFrame::DisplayMouseMove(QPoint point, bool shift) {
    if (!MovesLayersOnDisplay()) {
        return;
    }
    if (!state_.Dragging) {
        displayCursor_ = logic_.LayerAt(point, Locked()) >= 0 ? Qt::SizeAllCursor : Qt::ArrowCursor;
        Display->setCursor(displayCursor_);
        return;
    }
    if (displayCursor_ != Qt::SizeAllCursor) {
        return;
    }
    const QSize frameSize(frameBitmap_.Width(), frameBitmap_.Height());
    if (logic_.DragSelectedLayer(point, shift, frameSize, PositionWritesKey())) {
        const TFrameValues values = *logic_.ValuesToShow();
        SetPositionBoxes(values.X, values.Y);
        ShowEditedValues();
    }
}

void TEditorFrame::DisplayMouseUp() {
    const bool dragged = state_.Dragging && MovesLayersOnDisplay();
    state_.Dragging = false;
    state_.AxisLocked = false;
    // The whole drag is one step.
    if (dragged) {
        RecordStep(QStringLiteral("Move layer"));
    }
}

// The same steps as a drag by the mouse, so that the boxes, the picture and the key under the
// playhead follow alike.
void TEditorFrame::NudgeSelectedLayer(QPoint step) {
    if (!MovesLayersOnDisplay() || state_.Dragging || SelectedOwnLayer() == nullptr) {
        return;
    }
    const Qt::CursorShape cursor = displayCursor_;
    StartDrag(QPoint(0, 0));
    displayCursor_ = Qt::SizeAllCursor; // what a press on the layer leaves
    DisplayMouseMove(step, false);
    DisplayMouseUp();
    displayCursor_ = cursor;
}
