// What the text style dialog does to the editor's selected text layer, without the window: a
// control's change written into the layer, a symbol added to the text, and the state saved when
// the dialog is shown so that Cancel can put it back. Main thread only; the host outlives it.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "editors/TextStyleField.h"
#include "editors/TextStyleHost.h"
#include "editors/TextStyleValues.h"

// The lines of the editor's text ("\n" between lines); an empty text has no lines.
QStringList LinesOfText(const QString& text);

// Sets the editor's updating flag for its lifetime, so that no control change is written, and
// puts the previous state back afterwards.
class TEditorUpdating {
public:
    explicit TEditorUpdating(TTextStyleHost& host) : host_(host), was_(host.Updating()) {
        host_.SetUpdating(true);
    }
    ~TEditorUpdating() { host_.SetUpdating(was_); }
    TEditorUpdating(const TEditorUpdating&) = delete;
    TEditorUpdating& operator=(const TEditorUpdating&) = delete;

private:
    TTextStyleHost& host_;
    bool was_;
};

class TTextStyleEditing {
public:
    // A typed size that is not a number.
    static constexpr int kSizeWhenNotNumber = 20;

    explicit TTextStyleEditing(TTextStyleHost& host) : host_(host) {}

    // Writes `field` of what the controls show into the selected text layer, lets pending events
    // run, then has the editor re-capture its size ratios (for a size change) or redraw. Does
    // nothing while the editor fills the controls or when no text layer is selected.
    void Apply(TTextStyleField field, const TTextStyleValues& shown);
    // Adds `symbol` at the end of the editor's text, under the same conditions.
    void AddSymbol(const QString& symbol);

    // Keeps the editor's text and what the controls show, for Cancel.
    void Save(const TTextStyleValues& shown);
    void Forget() { saved_.reset(); }
    // Whether Cancel has something to put back: a saved state and a selected text layer.
    bool CanRestore();
    const TTextStyleValues& SavedValues() const { return saved_->Values; }
    // Cancel's first step: the editor's text as it was saved.
    void RestoreEditorText();
    // Cancel's last step, once the controls show the saved values again: the layer's lines from
    // the saved text, every style field from `shown`, and a redraw.
    void RestoreLayer(const TTextStyleValues& shown);

private:
    struct TSavedStyle {
        QString Text;
        TTextStyleValues Values;
    };

    // The layer a change goes to; nullptr when changes are not to be written now.
    TTextLayer* EditableLayer();

    TTextStyleHost& host_;
    std::optional<TSavedStyle> saved_;
};
