/*
 * Turns mouse positions, button presses and control values into changes to the layer list and the
 * shared editor state. Every key-frame and value method first takes the selected layer through
 * SelectedOwn, so a selection of another kind or none makes it do nothing. Key selection is
 * re-derived on each RefreshKeys, which sorts the keys and selects the one whose column equals the
 * playhead's. Value edits go through ChangeLayerAndKey so that a key-framed layer keeps the edit
 * at the next draw. Drags are incremental: each step measures from DragOrigin, which the caller
 * moves to the mouse after a step succeeds.
 */
#include "editors/EditorFrameLogic.h"

#include <cstdlib>
#include <functional>
#include <utility>

#include "editors/TimelineMath.h"
#include "layers/Geometry.h"
#include "layers/Rounding.h"

using namespace EditorTimeline;

namespace {

// The key an edit at `timeUs` belongs to: the one under the playhead, else one stamped with
// exactly that time (a key column can differ from the playhead's by rounding); −1 for none.
int KeyForEdit(const TEditedLayer& layer, int64_t timeUs) {
    const int selected = layer.SelectedKey();
    if (selected >= 0 && selected < layer.KeyCount()) {
        return selected;
    }
    for (int key = 0; key < layer.KeyCount(); ++key) {
        if (layer.KeyTime(key) == timeUs) {
            return key;
        }
    }
    return -1;
}

// True when some key is stamped at or before `timeUs`, which is when the layer is drawn. A layer
// with no keys gives false.
bool ShownAt(const TEditedLayer& layer, int64_t timeUs) {
    for (int key = 0; key < layer.KeyCount(); ++key) {
        if (layer.KeyTime(key) <= timeUs) {
            return true;
        }
    }
    return false;
}

} // namespace

TEditorFrameLogic::TEditorFrameLogic(TLayerList& layers, TEditorState& state, TLayerKind kind)
    : layers_(layers), state_(state), kind_(kind) {}

bool TEditorFrameLogic::IsOwn(int index) const {
    return index >= 0 && index < static_cast<int>(layers_.size()) && layers_[index]->Kind == kind_;
}

std::unique_ptr<TEditedLayer> TEditorFrameLogic::SelectedOwn() const {
    return IsOwn(state_.SelectedLayer) ? EditLayer(*layers_[state_.SelectedLayer]) : nullptr;
}

// --- time and playhead ---------------------------------------------------------------------------

int TEditorFrameLogic::TimelineWidth() const {
    // Width depends on the scale, so toggling the scale changes every column derived from it.
    return Width(state_.VideoDuration, state_.SecondsScale);
}

int64_t TEditorFrameLogic::CurrentTime() const {
    return TicksToTime(state_.CurrentTicks);
}

void TEditorFrameLogic::ResetPlayhead() {
    state_.PlayheadX = kMargin;
    state_.CurrentTicks = 0;
}

void TEditorFrameLogic::SetPlayheadColumn(int column) {
    state_.PlayheadX = column;
    state_.CurrentTicks = TicksOfColumn(column, state_.SecondsScale);
}

void TEditorFrameLogic::FollowPictureTime(int64_t timeUs) {
    state_.PlayheadX = PlayheadColumn(timeUs, state_.VideoDuration, TimelineWidth());
    state_.CurrentTicks = TicksOfTime(timeUs);
}

void TEditorFrameLogic::ToggleScale() {
    // The new column is computed from the scale before the toggle, so this must run before the
    // flag flips.
    state_.PlayheadX = ColumnAfterScaleToggle(state_.PlayheadX, state_.SecondsScale);
    state_.SecondsScale = !state_.SecondsScale;
}

bool TEditorFrameLogic::InPlayheadGrip(QPoint point) const {
    const int x = state_.PlayheadX;
    return InBounds(x - 5, 0, x + 5, 13, point.x(), point.y());
}

bool TEditorFrameLogic::DragPlayhead(int mouseX) {
    // The playhead moves by the mouse's move since DragOrigin, not to the mouse: playhead 100,
    // origin 90, mouse 95 gives column 105. The accepted range is kMargin up to, but not
    // including, width − kMargin.
    const int column = mouseX + state_.PlayheadX - state_.DragOrigin.x();
    if (column < kMargin || column >= TimelineWidth() - kMargin) {
        return false;
    }
    SetPlayheadColumn(column);
    return true;
}

// --- key frames ----------------------------------------------------------------------------------

std::vector<TKeyMarker> TEditorFrameLogic::RefreshKeys(TKeyCommands& commands) {
    // All commands start off, so a missing layer leaves every button disabled.
    commands = {};
    std::vector<TKeyMarker> markers;
    auto layer = SelectedOwn();
    if (!layer) {
        return markers;
    }
    // The selection is cleared and only set again below if a key's column equals the playhead, so
    // a selection never outlives a playhead move past the next refresh.
    layer->SetSelectedKey(-1);
    commands.Add = true;
    // Sorting by time makes key indices follow the timeline, which the Previous/Next commands and
    // NeighbourKeyColumn rely on.
    layer->SortKeys();
    const int count = layer->KeyCount();
    const int width = TimelineWidth();
    for (int key = 0; key < count; ++key) {
        const int column = KeyColumn(layer->KeyTime(key), state_.VideoDuration, width);
        const bool selected = column == state_.PlayheadX;
        markers.push_back({column, selected});
        if (selected) {
            layer->SetSelectedKey(key);
            // With a key on the playhead Add turns off, Delete turns on, and Previous/Next depend
            // on whether a key lies before or after it. When two keys share a column the later
            // index wins.
            commands = {false, true, count > 1 && key > 0, count > 1 && key < count - 1};
        }
    }
    return markers;
}

int TEditorFrameLogic::KeyAt(QPoint point) const {
    auto layer = SelectedOwn();
    if (!layer) {
        return -1;
    }
    const int width = TimelineWidth();
    // Scanning from the last key makes the highest index win where markers overlap.
    for (int key = layer->KeyCount() - 1; key >= 0; --key) {
        const int x = KeyColumn(layer->KeyTime(key), state_.VideoDuration, width);
        // Both borders belong to the marker.
        if (std::abs(point.x() - x) <= kKeyHalfWidth && point.y() >= kKeyTop && point.y() <= kKeyBottom) {
            return key;
        }
    }
    return -1;
}

int TEditorFrameLogic::SnapKey(int key) {
    auto layer = SelectedOwn();
    const int column = KeyColumn(layer->KeyTime(key), state_.VideoDuration, TimelineWidth());
    // The key's time is rewritten to the exact time of its column, so after the playhead is set to
    // that column CurrentTime equals the key's time.
    layer->SetKeyTime(key, TicksToTime(TicksOfColumn(column, state_.SecondsScale)));
    return column;
}

bool TEditorFrameLogic::AddKey() {
    auto layer = SelectedOwn();
    // Without a known duration there is no timeline to show, select or delete the key on; a key
    // already at the playhead (an edit there made one) is not doubled.
    if (!layer || state_.VideoDuration <= 0 || KeyForEdit(*layer, CurrentTime()) >= 0) {
        return false;
    }
    // The new key is made at the current time; it becomes selected at the next RefreshKeys.
    layer->AddKeyAt(CurrentTime());
    return true;
}

bool TEditorFrameLogic::DeleteSelectedKey() {
    auto layer = SelectedOwn();
    if (!layer || layer->SelectedKey() < 0 || layer->SelectedKey() >= layer->KeyCount()) {
        return false;
    }
    layer->DeleteKey(layer->SelectedKey());
    // The selection is cleared here; RefreshKeys picks a key again only if one remains on the
    // playhead.
    layer->SetSelectedKey(-1);
    return true;
}

std::optional<int> TEditorFrameLogic::NeighbourKeyColumn(int step) const {
    auto layer = SelectedOwn();
    if (!layer || layer->SelectedKey() < 0) {
        return std::nullopt;
    }
    const int key = layer->SelectedKey() + step;
    if (key < 0 || key >= layer->KeyCount()) {
        return std::nullopt;
    }
    // Relies on the keys being sorted by the last RefreshKeys, so that index ± 1 is the neighbour
    // in time.
    return KeyColumn(layer->KeyTime(key), state_.VideoDuration, TimelineWidth());
}

bool TEditorFrameLogic::DragKey(int mouseX, bool& copyKey) {
    auto layer = SelectedOwn();
    const int width = TimelineWidth();
    if (!layer || layer->SelectedKey() < 0 || layer->SelectedKey() >= layer->KeyCount()) {
        return false;
    }
    const int key = layer->SelectedKey();
    const int moved = mouseX - state_.DragOrigin.x();
    // The key's would-be offset from the axis start: column 150, kMargin 10, moved 5 gives 145. It
    // must stay within 0 to width − 2·kMargin, inclusive.
    const int offset = KeyColumn(layer->KeyTime(key), state_.VideoDuration, width) - kMargin + moved;
    if (offset < 0 || offset > width - 2 * kMargin) {
        return false;
    }
    // The playhead moves by the same amount as the mouse; after SnapKey it starts on the key's
    // column, so the key lands on the playhead.
    SetPlayheadColumn(state_.PlayheadX + moved);
    if (copyKey) {
        // The layer's own values equal the pressed key's, so the copy takes them.
        copyKey = false;
        // The original key stays selected here. The caller's repaint runs RefreshKeys, which
        // selects the copy because it stands on the playhead, so later moves drag the copy.
        layer->AddKeyAt(CurrentTime());
    } else {
        layer->SetKeyTime(key, CurrentTime());
    }
    return true;
}

// --- values --------------------------------------------------------------------------------------

std::optional<TFrameValues> TEditorFrameLogic::ValuesToShow(std::optional<int> key) const {
    auto layer = SelectedOwn();
    if (!layer) {
        return std::nullopt;
    }
    // An index out of range falls back to the layer's own values rather than failing.
    if (key && *key >= 0 && *key < layer->KeyCount()) {
        return layer->KeyValues(*key);
    }
    return layer->Values();
}

int TEditorFrameLogic::KeyForEditAtPlayhead(TEditedLayer& layer) {
    // Cleared on every call, so KeyAddedByEdit reports only the latest edit.
    keyAdded_ = false;
    const int64_t time = CurrentTime();
    if (const int key = KeyForEdit(layer, time); key >= 0) {
        return key;
    }
    // A key-framed layer is drawn from its keys, which would undo an edit at the next draw:
    // between keys or after the last one the edit becomes a key at the playhead. Before the first
    // key the layer is not shown, and a key there would make it appear earlier.
    if (!ShownAt(layer, time) || state_.VideoDuration <= 0) {
        return -1;
    }
    layer.AddKeyAt(time); // a copy of what is drawn at the playhead
    // The new key is taken to be the last index; it stays there until the next RefreshKeys sorts
    // the keys.
    layer.SetSelectedKey(layer.KeyCount() - 1);
    keyAdded_ = true;
    return layer.KeyCount() - 1;
}

int TEditorFrameLogic::KeyForEditAtPlayhead() {
    auto layer = SelectedOwn();
    return layer ? KeyForEditAtPlayhead(*layer) : -1;
}

void TEditorFrameLogic::ChangeLayerAndKey(TEditedLayer& layer, bool alsoKey,
                                          const std::function<void(TFrameValues&)>& change) {
    keyAdded_ = false;
    // The layer and the key each start from their own values, so `change` touches only the fields
    // it sets and the key keeps its other fields.
    TFrameValues values = layer.Values();
    change(values);
    layer.SetValues(values);
    if (!alsoKey) {
        return;
    }
    // A key added here is a copy of the drawn values, so after `change` it differs from what was
    // drawn only in the edited fields.
    if (const int key = KeyForEditAtPlayhead(layer); key >= 0) {
        TFrameValues keyValues = layer.KeyValues(key);
        change(keyValues);
        layer.SetKeyValues(key, keyValues);
    }
}

bool TEditorFrameLogic::SetOpacityFromKnob(int knobLeft) {
    auto layer = SelectedOwn();
    if (!layer) {
        return false;
    }
    const int opacity = EditorPropertySlider::OpacityForKnob(knobLeft);
    ChangeLayerAndKey(*layer, true, [opacity](TFrameValues& v) { v.Opacity = opacity; });
    return true;
}

bool TEditorFrameLogic::SetRotationFromKnob(int knobLeft, int factor) {
    auto layer = SelectedOwn();
    if (!layer) {
        return false;
    }
    const int64_t rotation = EditorPropertySlider::RotationFor(knobLeft, factor);
    const int angle = EditorPropertySlider::AngleForKnob(knobLeft);
    ChangeLayerAndKey(*layer, true, [rotation, angle](TFrameValues& v) {
        v.Rotation = rotation;
        v.RotationAngle = angle;
    });
    return true;
}

bool TEditorFrameLogic::SetPosition(double x, double y, bool alsoSelectedKey) {
    auto layer = SelectedOwn();
    if (!layer) {
        return false;
    }
    ChangeLayerAndKey(*layer, alsoSelectedKey, [x, y](TFrameValues& v) {
        v.X = x;
        v.Y = y;
    });
    return true;
}

// --- the layer list ------------------------------------------------------------------------------

bool TEditorFrameLogic::DeleteSelectedLayer() {
    int& selected = state_.SelectedLayer;
    if (selected < 0 || selected >= static_cast<int>(layers_.size())) {
        return false;
    }
    // The list holds owning pointers, so erasing destroys the layer.
    layers_.erase(layers_.begin() + selected); // the list's deleter frees it with its key frames
    // Deleting the last row moves the selection back one: with three layers and index 2 deleted,
    // the selection becomes 1. An emptied list gives −1.
    if (selected >= static_cast<int>(layers_.size())) {
        --selected;
    }
    // A neighbour of another kind is not selected by this editor, so the selection becomes none.
    if (!IsOwn(selected)) {
        selected = -1;
    }
    return true;
}

bool TEditorFrameLogic::MoveSelectedUp() {
    int& selected = state_.SelectedLayer;
    // Layers of any kind move; the selection index follows the swapped layer.
    if (selected <= 0 || selected >= static_cast<int>(layers_.size())) {
        return false;
    }
    std::swap(layers_[selected], layers_[selected - 1]);
    --selected;
    return true;
}

bool TEditorFrameLogic::MoveSelectedDown() {
    int& selected = state_.SelectedLayer;
    if (selected < 0 || selected >= static_cast<int>(layers_.size()) - 1) {
        return false;
    }
    std::swap(layers_[selected], layers_[selected + 1]);
    ++selected;
    return true;
}

bool TEditorFrameLogic::InEyeArea(int x, int yInRow) {
    // Strict bounds around the eye icon, which the list draws 25 pixels square at x 9, y 10 in its
    // row.
    return x > 8 && x < 35 && yInRow > 10 && yInRow < 35;
}

// --- the display ---------------------------------------------------------------------------------

bool TEditorFrameLogic::Qualifies(int index, bool locked) const {
    if (!IsOwn(index)) {
        return false;
    }
    const TLayer& layer = *layers_[index];
    auto edited = EditLayer(*layers_[index]);
    // A layer can be picked only when it is visible, editable, has a drawn rectangle and is not
    // tiled. With `locked`, it must also be the selected layer.
    return layer.Visible && edited && edited->DrawnRect() && !edited->Tiled() &&
           (!locked || index == state_.SelectedLayer);
}

int TEditorFrameLogic::LayerAt(QPoint point, bool locked) const {
    // Index 0 is tested first, so the top-most layer in list order wins where rectangles overlap.
    for (int index = 0; index < static_cast<int>(layers_.size()); ++index) {
        if (!Qualifies(index, locked)) {
            continue;
        }
        const TDrawnRect r = *EditLayer(*layers_[index])->DrawnRect();
        if (InBounds(r.Left, r.Top, r.Right, r.Bottom, point.x(), point.y())) {
            return index;
        }
    }
    return -1;
}

bool TEditorFrameLogic::DragSelectedLayer(QPoint point, bool shift, QSize frameSize, bool alsoSelectedKey) {
    auto layer = SelectedOwn();
    if (!layer || frameSize.isEmpty()) {
        return false;
    }
    const double width = frameSize.width();
    const double height = frameSize.height();
    TFrameValues values = layer->Values();
    // X and Y are percentages of the frame. The current position is rounded to whole pixels, the
    // drag is added, and the result is turned back into percentages: width 200, X 25 gives left
    // 50, and a 10-pixel move gives (10 + 50) / 200 × 100 = 30.
    const double left = RoundHalfEven(width * values.X / 100);
    const double top = RoundHalfEven(height * values.Y / 100);
    double x = (point.x() - state_.DragOrigin.x() + left) / width * 100;
    double y = (point.y() - state_.DragOrigin.y() + top) / height * 100;
    if (shift) {
        // The axis origin is taken at the first shifted move and kept while AxisLocked stays set,
        // so the locked axis is judged from where shift began.
        if (!state_.AxisLocked) {
            state_.AxisOrigin = point;
            state_.AxisLocked = true;
        }
        const QPoint away = point - state_.AxisOrigin;
        // The axis with the larger displacement moves and the other keeps its current value; a tie
        // keeps X.
        if (std::abs(away.x()) > std::abs(away.y())) {
            y = values.Y;
        } else {
            x = values.X;
        }
    }
    SetPosition(x, y, alsoSelectedKey);
    // Moving the origin to the mouse makes the next move measure only from here.
    state_.DragOrigin = point;
    return true;
}
