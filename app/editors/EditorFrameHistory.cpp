// The editor frame's edit history: Ctrl+Z / Ctrl+Shift+Z / Ctrl+Y, the steps the frame's own
// controls record, and the catch-all that records whatever a finished mouse or key action of a
// kind's controls changed.
#include <QApplication>
#include <QKeySequence>
#include <QShortcut>

#include "editors/EditHistory.h"
#include "editors/EditorFrame.h"
#include "editors/EditorLayerList.h"

namespace {

// What a change of a kind's own controls is called in the Edit menu.
const QString kEditLayer = QStringLiteral("Edit layer");

} // namespace

void TEditorFrame::CreateHistoryShortcuts() {
    const auto bind = [this](const QKeySequence& keys, void (TEditorFrame::*handler)()) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_Z), &TEditorFrame::UndoClick);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TEditorFrame::RedoClick);
    bind(QKeySequence(Qt::CTRL | Qt::Key_Y), &TEditorFrame::RedoClick);
}

void TEditorFrame::RecordStep(const QString& name, bool joinPrevious) {
    if (history_ != nullptr && !state_.Updating) {
        history_->Record(name, joinPrevious);
    }
}

void TEditorFrame::UndoClick() {
    // A drag in progress finishes first; undoing under it would leave it holding old layers.
    if (history_ == nullptr || state_.Dragging) {
        return;
    }
    StopPlayback();
    FinishEditInProgress();
    if (history_->Undo()) {
        ShowRestoredLayers();
    }
}

void TEditorFrame::RedoClick() {
    if (history_ == nullptr || state_.Dragging) {
        return;
    }
    StopPlayback();
    FinishEditInProgress();
    if (history_->Redo()) {
        ShowRestoredLayers();
    }
}

// The history left new layer objects and the selection: every control follows.
void TEditorFrame::ShowRestoredLayers() {
    layer_list->Rebuild();
    layer_list->setVisible(!layers_.empty());
    ShowSelectedRow();
}

bool TEditorFrame::OwnsWindowOf(QObject* object) const {
    auto* widget = qobject_cast<QWidget*>(object);
    for (QWidget* window = widget != nullptr ? widget->window() : nullptr; window != nullptr;
         window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
        if (window == this) {
            return true;
        }
    }
    return false;
}

// A mouse button or key let go in this editor or a window it opened (font, colours) ends an
// action; once the action's own handlers have run, what it changed and did not record itself
// becomes a step. Steps of one kind in a row join, so typing a text is one step.
bool TEditorFrame::eventFilter(QObject* watched, QEvent* event) {
    const bool ended = event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease;
    if (ended && history_ != nullptr && !editRecordQueued_ && OwnsWindowOf(watched)) {
        editRecordQueued_ = true;
        QMetaObject::invokeMethod(this, &TEditorFrame::RecordFinishedEdit, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void TEditorFrame::RecordFinishedEdit() {
    editRecordQueued_ = false;
    if (!isVisible() || state_.Dragging || EditInProgress() ||
        QGuiApplication::mouseButtons() != Qt::NoButton) {
        return;
    }
    RecordStep(kEditLayer, true);
}
