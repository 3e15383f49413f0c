// The program's edit history over the layer list and the effect values: every step holds the
// snapshots before and after it (LayerSnapshot.h), so undoing puts the layers back exactly as they
// were, pictures and key frames included. Steps are kept on a QUndoStack, which the main window's
// menu and title follow (its names, its clean state for unsaved work).
//
// One object for the whole run, owned by the shell's state next to the layers it records; the
// editors reach it through TEditHistory. Main thread only, and only while nothing draws the layers
// (the caller stops the preview before Undo and Redo, as before any other edit).
#pragma once

#include <memory>

#include <QUndoStack>

#include "editors/EditHistory.h"
#include "editors/EditorState.h"
#include "pipeline/LayerSnapshot.h"

class TLayerHistory : public TEditHistory {
public:
    static constexpr int kSteps = 200; // the oldest steps beyond these are forgotten

    // Borrows the layers, the effects and the editors' state (for the selection); they outlive it.
    TLayerHistory(TLayerList& layers, TEffectSettings& effects, TEditorState& editor);
    ~TLayerHistory() override;

    void Record(const QString& name, bool joinPrevious = false) override;
    bool Undo() override;
    bool Redo() override;
    bool CanUndo() const override { return stack_.canUndo(); }
    bool CanRedo() const override { return stack_.canRedo(); }

    // Forgets every step and takes the present layers as the start (a new list, a fresh start).
    void Reset();
    // The present layers are those saved in (or opened from) a file: what the title compares with.
    void MarkSaved() { stack_.setClean(); }
    bool Unsaved() const { return !stack_.isClean(); }
    // The stack, for the menu's texts and the title's signals; the history stays its only writer.
    const QUndoStack& Stack() const { return stack_; }
    QUndoStack& Stack() { return stack_; }

private:
    class TStep;
    friend class TStep;
    void Apply(const std::shared_ptr<const TLayerSnapshot>& snapshot, int selectedLayer);

    TLayerList& layers_;
    TEffectSettings& effects_;
    TEditorState& editor_;
    QUndoStack stack_;
    std::shared_ptr<const TLayerSnapshot> current_; // the state after the last step
};
