// What the text style dialog needs from the text editor that opens it: the editor's selected text
// layer, its text box, its loading flag and its preview. The editor implements it and outlives
// the dialog. Main thread only.
#pragma once

#include <QString>

class TTextLayer;

class TTextStyleHost {
public:
    virtual ~TTextStyleHost() = default;

    // The text layer selected in the editor's layer list; nullptr when none is selected or the
    // selected layer is not text. Owned by the layer list.
    virtual TTextLayer* SelectedTextLayer() = 0;
    // True while the editor fills its controls from a layer; the dialog's change handlers then
    // write nothing. The dialog sets it while it restores its controls on Cancel.
    virtual bool Updating() const = 0;
    virtual void SetUpdating(bool updating) = 0;
    // The editor's text box, all lines joined by "\n".
    virtual QString EditorText() const = 0;
    // Replaces the text box's content; the box's own change handling updates the layer's lines.
    virtual void SetEditorText(const QString& text) = 0;
    // Moves the text box's caret to the end and inserts `symbol` there (the layer follows as above).
    virtual void AppendSymbol(const QString& symbol) = 0;
    // The text's size changed: the editor re-captures its relative-size ratios when auto size is
    // on, and redraws its preview in any case.
    virtual void TextSizeChanged() = 0;
    // Redraws the editor's preview.
    virtual void RenderPreview() = 0;
};
