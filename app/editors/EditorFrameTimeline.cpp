// The editor frame's timeline: painting, the mouse (playhead, key move and copy), the scale
// toggle and the key-frame commands.
#include <QScrollArea>
#include <QScrollBar>

#include "editors/EditorFrame.h"
#include "editors/TimelineMath.h"
#include "editors/TimelineView.h"
#include "widgets/ZemButton.h"

using namespace EditorTimeline;

void TEditorFrame::TimeLinePaint() {
    if (closing_ && closing_()) {
        return;
    }
    // Starts with every command off; the branch below shows it that way.
    TKeyCommands commands;
    if (state_.VideoDuration <= 0) {
        // Nothing loaded: no ruler, no playhead, no key commands.
        ShowKeyCommands(commands);
        TimeLine->Clear(ScrollBox1->viewport()->width());
        return;
    }
    TTimelineScene scene;
    // RefreshKeys fills `commands` and re-selects the key on the playhead, so painting also
    // updates the key selection; it must run before ShowKeyCommands.
    scene.Markers = logic_.RefreshKeys(commands);
    scene.Width = logic_.TimelineWidth();
    scene.Height = TimeLine->height();
    scene.ScrollPos = ScrollBox1->horizontalScrollBar()->value();
    scene.PlayheadX = state_.PlayheadX;
    ShowKeyCommands(commands);
    TimeLine->SetScene(std::move(scene));
}

void TEditorFrame::ShowKeyCommands(const TKeyCommands& commands) {
    ADD_KEY->setEnabled(commands.Add);
    DEL_KEY->setEnabled(commands.Delete);
    PRV_KEY->setEnabled(commands.Previous);
    NEXT_KEY->setEnabled(commands.Next);
}

void TEditorFrame::TimeLineMouseDown(QPoint point, bool shift) {
    // Shift at the press decides whether dragging a key leaves a copy; DragKey clears the flag
    // once the copy is made.
    copyKeyOnDrag_ = shift;
    StartDrag(point);
    // Whether the press is on a key is taken from the cursor set by the last hover move, not from
    // hit-testing the press.
    const bool onKey = timelineCursor_ == Qt::PointingHandCursor;
    const int width = logic_.TimelineWidth();
    // Outside the axis a press only starts the drag; a press on a key is let through even near the
    // ends.
    if (state_.VideoDuration <= 0 || (!onKey && (point.x() < kMargin || point.x() > width - kMargin))) {
        return;
    }
    int column = point.x();
    if (onKey) {
        if (!logic_.SelectedOwn()) {
            return;
        }
        const int key = logic_.KeyAt(point);
        if (key >= 0) {
            LoadKey(key);
            // A press on a key snaps the key to its column and loads its values; the playhead then
            // goes to that column rather than to the exact mouse x.
            column = logic_.SnapKey(key);
        }
    } else {
        LoadSelected();
    }
    logic_.SetPlayheadColumn(column);
    TimeLinePaint();
    SeekPreview(column);
}

void TEditorFrame::TimeLineMouseMove(QPoint point) {
    if (state_.VideoDuration <= 0) {
        return;
    }
    // Without a drag the move only sets the cursor. The grip takes precedence over a key marker,
    // and this cursor later picks the drag mode at the press.
    if (!state_.Dragging) {
        timelineCursor_ = Qt::ArrowCursor;
        if (logic_.InPlayheadGrip(point)) {
            timelineCursor_ = Qt::SizeHorCursor;
        } else if (logic_.KeyAt(point) >= 0) {
            timelineCursor_ = Qt::PointingHandCursor;
        }
        TimeLine->setCursor(timelineCursor_);
        return;
    }
    bool moved = false;
    if (timelineCursor_ == Qt::SizeHorCursor) {
        moved = logic_.DragPlayhead(point.x());
    } else if (timelineCursor_ == Qt::PointingHandCursor) {
        moved = logic_.DragKey(point.x(), copyKeyOnDrag_);
    }
    if (!moved) {
        return;
    }
    AutoScroll();
    // The origin moves only after a successful step, so a move refused at the axis end keeps
    // measuring from the last accepted point.
    state_.DragOrigin = point;
    TimeLinePaint();
    // The preview is sought only while the mouse is on the axis, even though the drag itself is
    // judged by the playhead or key position.
    if (point.x() >= kMargin && point.x() <= logic_.TimelineWidth() - kMargin) {
        SeekPreview(point.x(), true);
    }
}

void TEditorFrame::TimeLineMouseUp() {
    const bool dragged = state_.Dragging;
    state_.Dragging = false;
    ShowExactPicture();
    if (dragged) {
        RecordStep(copyKeyOnDrag_ ? QStringLiteral("Copy key frame") : QStringLiteral("Move key frame"));
    }
    // Playback stopped by a seek is resumed only once, at release.
    if (state_.ResumeAfterSeek) {
        state_.ResumeAfterSeek = false;
        PLAY_Timer.start();
    }
}

void TEditorFrame::ScaleToggleClick() {
    logic_.ToggleScale();
    // Only the button for switching to the other scale is visible.
    Min_BUTTON->setVisible(!state_.SecondsScale);
    SEC_button->setVisible(state_.SecondsScale);
    TimeLinePaint();
    AutoScroll();
}

void TEditorFrame::ADD_KEYClick() {
    BeforeAddKey();
    if (!logic_.AddKey()) {
        return;
    }
    RecordStep(QStringLiteral("Add key frame"));
    TimeLinePaint();
    // The repaint's RefreshKeys selects the new key because it stands on the playhead, so its
    // values can be loaded here.
    if (auto layer = logic_.SelectedOwn(); layer && layer->SelectedKey() >= 0) {
        LoadKey(layer->SelectedKey());
        RenderPreview();
    }
}

void TEditorFrame::DEL_KEYClick() {
    if (logic_.DeleteSelectedKey()) {
        RecordStep(QStringLiteral("Delete key frame"));
        TimeLinePaint();
        RenderPreview();
    }
}

namespace {

// Going to a neighbouring key is a click on it: it snaps, loads its values and seeks there.
void GoToKey(TEditorFrame& frame, std::optional<int> column, Qt::CursorShape& cursor) {
    if (!column) {
        return;
    }
    cursor = Qt::PointingHandCursor;
    // Row 46 lies between kKeyTop and kKeyBottom, and the pointing cursor makes the press take the
    // on-key path, so the key is snapped, loaded and sought as if clicked.
    frame.TimeLineMouseDown({*column, 46}, false);
    frame.TimeLineMouseUp();
    cursor = Qt::ArrowCursor;
}

} // namespace

void TEditorFrame::NEXT_KEYClick() {
    GoToKey(*this, logic_.NeighbourKeyColumn(+1), timelineCursor_);
    AutoScroll();
    TimeLinePaint();
}

void TEditorFrame::PRV_KEYClick() {
    GoToKey(*this, logic_.NeighbourKeyColumn(-1), timelineCursor_);
    AutoScroll();
    TimeLinePaint();
}
