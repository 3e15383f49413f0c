/*
 * Carries the dialog's edits into the host's selected text layer. Apply and AddSymbol go through
 * EditableLayer, so nothing is written while the host is updating or when no text layer is
 * selected, and both end in a redraw. Save keeps the editor text and the shown values; restoring
 * reads that copy, so callers check CanRestore before RestoreEditorText and RestoreLayer.
 */
#include "editors/TextStyleEditing.h"

#include <QCoreApplication>

#include "layers/TextLayer.h"

QStringList LinesOfText(const QString& text) {
    // Splitting on "\n" mirrors how EditorText joins lines, and an empty text gives no lines
    // rather than one empty line.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

TTextLayer* TTextStyleEditing::EditableLayer() {
    return host_.Updating() ? nullptr : host_.SelectedTextLayer();
}

void TTextStyleEditing::Apply(TTextStyleField field, const TTextStyleValues& shown) {
    TTextLayer* layer = EditableLayer();
    if (layer == nullptr) {
        return;
    }
    WriteStyleField(field, shown, layer->State(), kSizeWhenNotNumber);
    // Let the controls repaint before the possibly slow redraw of the preview.
    QCoreApplication::processEvents();
    // TextSizeChanged already redraws, so the size fields skip RenderPreview to avoid a second
    // redraw.
    if (ChangesTextSize(field)) {
        host_.TextSizeChanged();
    } else {
        host_.RenderPreview();
    }
}

void TTextStyleEditing::AddSymbol(const QString& symbol) {
    if (EditableLayer() == nullptr) {
        return;
    }
    host_.AppendSymbol(symbol);
    QCoreApplication::processEvents();
    host_.RenderPreview();
}

void TTextStyleEditing::Save(const TTextStyleValues& shown) {
    saved_ = TSavedStyle{host_.EditorText(), shown};
}

bool TTextStyleEditing::CanRestore() {
    return saved_.has_value() && host_.SelectedTextLayer() != nullptr;
}

void TTextStyleEditing::RestoreEditorText() {
    host_.SetEditorText(saved_->Text);
}

void TTextStyleEditing::RestoreLayer(const TTextStyleValues& shown) {
    // The layer is taken directly, not through EditableLayer, so the restore is written even while
    // the updating flag is still set.
    TTextLayer* layer = host_.SelectedTextLayer();
    if (layer == nullptr) {
        return;
    }
    layer->Lines = LinesOfText(saved_->Text);
    WriteStyleValues(shown, layer->State(), kSizeWhenNotNumber);
    host_.RenderPreview();
}
