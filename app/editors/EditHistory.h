// The edit history the editors record their changes in and step back and forth through: one for
// the whole program, kept by the shell next to the layer list (the editors see only this
// interface). Window-free; main thread only.
//
// A step is recorded after a change is complete (a drag when the mouse is released, a click when
// it has been handled): Record compares the layers and effects with the state after the last step
// and makes whatever differs one step, so a change made somewhere that forgot to record still
// becomes part of the next step instead of being lost to undo.
#pragma once

#include <QString>

class TEditHistory {
public:
    virtual ~TEditHistory() = default;

    // Records the changes since the last step as one step called `name` ("Move layer"); nothing
    // when nothing changed. With `joinPrevious`, a step recorded right after another of the same
    // name that was also joinable becomes part of it (typing, nudging with the keys, a spin box).
    virtual void Record(const QString& name, bool joinPrevious = false) = 0;
    // Puts back the state before the last step (after the next one for Redo), recording pending
    // changes first. The selected layer follows; false when there was nothing to step through.
    virtual bool Undo() = 0;
    virtual bool Redo() = 0;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
};
