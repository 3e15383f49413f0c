// What the editor frame does to the layer list and the shared editor state, without a window: the
// playhead and its scale, the key frames of the selected layer (markers, the commands they allow,
// snapping, moving and copying by drag), the opacity, rotation and position values, deleting and
// reordering layers, and picking and moving a layer on the display. One per editor window, which
// owns it; it borrows the list and the state, both owned by the shell's state. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

#include "editors/EditedLayer.h"
#include "editors/EditorState.h"
#include "layers/Layer.h"

// Which key commands apply with the playhead where it is.
struct TKeyCommands {
    bool Add = false;
    bool Delete = false;
    bool Previous = false;
    bool Next = false;

    bool operator==(const TKeyCommands&) const = default;
};

struct TKeyMarker {
    int Column = 0;
    bool Selected = false; // stands on the playhead
};

class TEditorFrameLogic {
public:
    // Timeline rows of a key marker (its hit box is ±8 around the column between them).
    static constexpr int kKeyTop = 38;
    static constexpr int kKeyBottom = 54;
    static constexpr int kKeyHalfWidth = 8;
    static constexpr int kLayerRowHeight = 46;

    TEditorFrameLogic(TLayerList& layers, TEditorState& state, TLayerKind kind);

    TLayerKind Kind() const { return kind_; }
    TLayerList& Layers() { return layers_; }
    TEditorState& State() { return state_; }

    // The selected layer when it exists and is of this editor's kind, else nullptr.
    std::unique_ptr<TEditedLayer> SelectedOwn() const;
    bool IsOwn(int index) const;

    // --- time and playhead
    int TimelineWidth() const;
    int64_t CurrentTime() const; // what the layers are drawn for and keys are stamped with
    void ResetPlayhead();
    void SetPlayheadColumn(int column);
    // The playhead follows a decoded picture's time (playback and the position slider).
    void FollowPictureTime(int64_t timeUs);
    void ToggleScale();
    // The playhead's grip: ±5 columns around it, rows 0..13.
    bool InPlayheadGrip(QPoint point) const;
    // The playhead dragged to follow the mouse by its move since DragOrigin; false (nothing
    // changes) when that would leave the axis.
    bool DragPlayhead(int mouseX);

    // --- key frames of the selected layer
    // Sorts them, marks the one under the playhead as selected and says which commands apply.
    // Without a selected layer of this kind: no markers and every command off.
    std::vector<TKeyMarker> RefreshKeys(TKeyCommands& commands);
    // The key whose marker holds `point`, scanning from the last; −1 for none.
    int KeyAt(QPoint point) const;
    // A press on key `key` snaps it to its column's time; returns that column.
    int SnapKey(int key);
    // Adds a key at the current time (when none stands on the playhead and the duration is known).
    bool AddKey();
    bool DeleteSelectedKey();
    // The column of the key before (−1) or after (+1) the selected one; none when there is none.
    std::optional<int> NeighbourKeyColumn(int step) const;
    // The selected key dragged by the mouse's move since DragOrigin: the playhead follows and the
    // key moves with it, or, when `copyKey` is set, a copy is left at the new time (and the flag
    // cleared). False (nothing changes) when the key would leave the axis.
    bool DragKey(int mouseX, bool& copyKey);

    // --- values of the selected layer (and of its selected key, where the kind wants it)
    // What the common controls show: the selected key's values when `key` is set, else the layer's.
    std::optional<TFrameValues> ValuesToShow(std::optional<int> key = std::nullopt) const;
    // Each writes the layer and the key at the playhead. A layer with keys is drawn from them, so
    // when none stands at the playhead (between keys, or after the last) the edit adds one there
    // with the new values, which KeyAddedByEdit then reports.
    bool SetOpacityFromKnob(int knobLeft);
    bool SetRotationFromKnob(int knobLeft, int factor);
    bool SetPosition(double x, double y, bool alsoSelectedKey);
    // The key an edit of the selected layer's animated values writes besides the layer: the one
    // at the playhead, added there as above when needed (it becomes the layer's SelectedKey);
    // −1 for none. For a kind's own animated values.
    int KeyForEditAtPlayhead();
    bool KeyAddedByEdit() const { return keyAdded_; }

    // --- the layer list
    // Deletes the selected layer (of any kind); the selection moves to a neighbour of this kind
    // or to none.
    bool DeleteSelectedLayer();
    bool MoveSelectedUp();
    bool MoveSelectedDown();
    // A click at `x`, `yInRow` inside a row hits its eye.
    static bool InEyeArea(int x, int yInRow);

    // --- moving a layer on the display, in frame pixels
    // The top-most layer that may be picked at `point`; −1 for none. With `locked`, only the
    // selected layer may.
    int LayerAt(QPoint point, bool locked) const;
    // Moves the selected layer by the drag from DragOrigin (along one axis with `shift`).
    bool DragSelectedLayer(QPoint point, bool shift, QSize frameSize, bool alsoSelectedKey);

private:
    void EndAt(int column);
    int KeyForEditAtPlayhead(TEditedLayer& layer);
    // Applies `change` to the layer's values and, with `alsoKey`, to its key at the playhead.
    void ChangeLayerAndKey(TEditedLayer& layer, bool alsoKey,
                           const std::function<void(TFrameValues&)>& change);
    bool Qualifies(int index, bool locked) const;

    TLayerList& layers_;
    TEditorState& state_;
    TLayerKind kind_;
    bool keyAdded_ = false; // the last value edit added a key
};
