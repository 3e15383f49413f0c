// The text watermark editor "Text Watermark": the common editor frame plus the text box, tiling
// and its gap, scrolling (window, direction, speed, loop, fades), auto size, the nine position
// presets and the "Font" button that opens the text style dialog. "Add" makes a text layer from
// the text box and the style dialog's values; selecting a text layer loads it into both windows.
//
// Created once at start-up and shown modally by the main window (see TEditorFrame for what it
// borrows). It owns its style dialog. Main thread only.
#pragma once

#include <array>
#include <memory>

#include <QRandomGenerator>

#include "editors/EditorFrame.h"
#include "editors/TextStyleHost.h"

class QCheckBox;
class QPlainTextEdit;
class QToolButton;
struct TMovingMarkPreset;
class TTEXT_setup_Form;
class TTextLayer;

class TADD_TEXT_Form : public TEditorFrame, public TTextStyleHost {
    Q_OBJECT
public:
    // programFolder (with its trailing separator) holds Setup.ini.
    TADD_TEXT_Form(TEditorSources sources, QString programFolder, QWidget* parent = nullptr);
    ~TADD_TEXT_Form() override;

    TTEXT_setup_Form& StyleDialog() { return *styleDialog_; }

    // The text editor's own controls.
    QPlainTextEdit* Memo1;
    QDoubleSpinBox *text_x, *text_y;
    QComboBox* TITLE_box;
    TZemButton* TITLE_JD;
    QLabel* Label9;
    QCheckBox* CheckBox14;     // "Enable Scrolling"
    QSpinBox* bsSkinSpinEdit1; // scroll window
    QComboBox* SCROLL_HVBox;
    QSpinBox* bsSkinSpinEdit2;                    // scroll speed
    QCheckBox *CheckBox3, *checkbox1, *checkbox2; // loop, fade in, fade out
    QCheckBox* AutoSizeCheck;
    std::array<TZemButton*, 9> ZemButtons{}; // ZemButton1 … ZemButton9, the presets
    TZemButton* Font_Button;
    TZemButton* ADD_TEXT_BUTTON;
    QToolButton* FieldButton;     // "Insert field": its menu inserts "{file}", "{date}", ...
    TZemButton* MovingMarkButton; // "Moving mark": the selected layer's preset

    // The handlers, also driven directly by tests.
    void Memo1Change();
    void Font_ButtonClick();
    void TITLE_boxChange(int index);
    void TileGapKnobMoved(int knobLeft);
    void CheckBox14Click(bool checked);
    void ScrollWindowChange(int value);
    void SCROLL_HVBoxChange(int index);
    void ScrollSpeedChange(int value);
    void CheckBox3Click(bool checked);
    void CheckBox1Click(bool checked);
    void CheckBox2Click(bool checked);
    void AutoSizeCheckClick(bool checked);
    void PresetClick(int button); // 1..9
    // Puts the field `name` ("{name}") into the text box at the cursor, in place of a selection.
    void InsertField(const QString& name);
    void MovingMarkClick();
    // Gives the selected text layer the moving mark's `preset` (see TEditorFrame::ApplyMarkPreset).
    bool ApplyMovingMark(const TMovingMarkPreset& preset);

    // What the style dialog asks of the editor.
    TTextLayer* SelectedTextLayer() override;
    bool Updating() const override;
    void SetUpdating(bool updating) override;
    QString EditorText() const override;
    void SetEditorText(const QString& text) override;
    void AppendSymbol(const QString& symbol) override;
    void TextSizeChanged() override;
    void RenderPreview() override;

protected:
    TLayerPtr CreateLayer() override;
    void LoadKindValues(TLayer& layer, int key) override;
    void ResetKindControls() override;

private:
    void CreateTextControls();
    void CreateScrollControls();
    void CreateFieldControls();
    void FillFieldMenu();
    // The selected text layer, or nullptr while Updating or when none is selected.
    TTextLayer* EditableLayer();
    // Applies `change` to the editable layer and redraws; nothing without one.
    template <class Change> void EditLayer(Change change);

    QString programFolder_;
    QRandomGenerator random_;
    std::unique_ptr<TTEXT_setup_Form> styleDialog_;
};
