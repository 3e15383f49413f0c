#include "pipeline/LayerHistory.h"

#include <algorithm>
#include <utility>

#include <QtGlobal>

#include "core/ThreadCheck.h"

namespace {

// The id QUndoStack merges by: joinable steps of the same name share it.
constexpr int kJoinableStep = 1;
const QString kPendingEdit = QStringLiteral("Edit layers");

} // namespace

// One step: the snapshots on either side of it. Pushing it does nothing (the change is made).
class TLayerHistory::TStep : public QUndoCommand {
public:
    TStep(TLayerHistory& history, std::shared_ptr<const TLayerSnapshot> before,
          std::shared_ptr<const TLayerSnapshot> after, const QString& name, bool joinable)
        : QUndoCommand(name), history_(history), before_(std::move(before)), after_(std::move(after)),
          joinable_(joinable) {}

    // The selection comes back with the layers: the one just before the change (the layer it
    // changed, also one it deleted), or the one just after it.
    void undo() override { history_.Apply(before_, before_->SelectedLayer); }
    void redo() override {
        if (pushed_) {
            history_.Apply(after_, after_->SelectedLayer);
        }
        pushed_ = true;
    }
    int id() const override { return joinable_ ? kJoinableStep : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const TStep*>(other);
        if (next->text() != text()) {
            return false;
        }
        after_ = next->after_;
        // Typing a value back to what it was leaves no step behind.
        setObsolete(SameWatermark(*before_, *after_));
        return true;
    }

private:
    TLayerHistory& history_;
    std::shared_ptr<const TLayerSnapshot> before_;
    std::shared_ptr<const TLayerSnapshot> after_;
    bool joinable_;
    bool pushed_ = false;
};

TLayerHistory::TLayerHistory(TLayerList& layers, TEffectSettings& effects, TEditorState& editor)
    : layers_(layers), effects_(effects), editor_(editor) {
    stack_.setUndoLimit(kSteps);
    current_ =
        std::make_shared<const TLayerSnapshot>(TakeLayerSnapshot(layers_, effects_, editor_.SelectedLayer));
}

TLayerHistory::~TLayerHistory() {
    // The steps refer to this history; they go first, telling nobody (the windows that follow
    // the stack may be half torn down).
    stack_.blockSignals(true);
    stack_.clear();
}

void TLayerHistory::Record(const QString& name, bool joinPrevious) {
    RequireMainThread("TLayerHistory::Record");
    auto now = std::make_shared<const TLayerSnapshot>(
        TakeLayerSnapshot(layers_, effects_, editor_.SelectedLayer, current_.get()));
    if (SameWatermark(*now, *current_)) {
        // Nothing changed, but the selection may have: the next step starts from this one.
        current_ = std::move(now);
        return;
    }
    auto before = std::exchange(current_, now);
    stack_.push(new TStep(*this, std::move(before), std::move(now), name, joinPrevious));
}

bool TLayerHistory::Undo() {
    Record(kPendingEdit);
    if (!stack_.canUndo()) {
        return false;
    }
    stack_.undo();
    return true;
}

bool TLayerHistory::Redo() {
    // Changes not yet recorded would be lost by stepping forward: they become a step, which
    // leaves nothing to redo, as after any new change.
    Record(kPendingEdit);
    if (!stack_.canRedo()) {
        return false;
    }
    stack_.redo();
    return true;
}

void TLayerHistory::Reset() {
    stack_.clear();
    current_ =
        std::make_shared<const TLayerSnapshot>(TakeLayerSnapshot(layers_, effects_, editor_.SelectedLayer));
}

void TLayerHistory::Apply(const std::shared_ptr<const TLayerSnapshot>& snapshot, int selectedLayer) {
    RequireMainThread("TLayerHistory::Apply");
    QString error;
    if (!RestoreLayerSnapshot(*snapshot, layers_, effects_, &error)) {
        // Not expected for a snapshot of our own layers; the layers stay as they are and the next
        // step starts from them.
        qWarning("The edit history could not put the layers back: %s", qPrintable(error));
        current_ = std::make_shared<const TLayerSnapshot>(
            TakeLayerSnapshot(layers_, effects_, editor_.SelectedLayer, current_.get()));
        return;
    }
    current_ = snapshot;
    const int count = static_cast<int>(layers_.size());
    editor_.SelectedLayer = count == 0 ? -1 : std::clamp(selectedLayer, 0, count - 1);
}
