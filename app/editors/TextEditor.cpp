/*
 * A text watermark editor window built on TEditorFrame: it lays out the text box, style button,
 * layout and tile-gap controls, scrolling and fade options, an auto-size box, a field menu, a
 * moving mark button and a grid of position presets. LoadKindValues fills these controls from a
 * text layer, and each control's change goes through EditLayer, which writes it into the selected
 * text layer and re-renders the preview. Writes are skipped whenever state_.Updating is set, which
 * the style dialog can switch through SetUpdating. The same window hosts the style dialog, handing
 * it the selected layer, the text box and notices that the text size changed.
 */
#include "editors/TextEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTextCursor>
#include <QToolButton>

#include <utility>

#include "editors/EditorControls.h"
#include "editors/EditorDisplay.h"
#include "editors/EditorLayerList.h"
#include "editors/MovingMarkDialog.h"
#include "editors/SampleFieldValues.h"
#include "editors/TextEditorLogic.h"
#include "editors/TextStyleDialog.h"
#include "editors/TextStyleEditing.h"
#include "platform/UserPrompts.h"
#include "settings/Settings.h"
#include "settings/SettingsWriteGuard.h"
#include "widgets/ButtonArtwork.h"
#include "widgets/WindowPlacement.h"
#include "widgets/ZemButton.h"

namespace {

// Column lefts and row tops of the 3 × 3 position presets, 22 pixels apart.
constexpr std::array<int, 3> kPresetLefts = {658, 680, 702};
constexpr std::array<int, 3> kPresetTops = {250, 272, 294};
// The tile-gap heading sits 15 pixels above this.
constexpr int kTileKnobTop = 221;
// The captions fill the strip from x = 490 up to here, 66 pixels wide.
constexpr int kScrollBoxLeft = 556; // the scrolling boxes, after their captions

} // namespace

TADD_TEXT_Form::TADD_TEXT_Form(TEditorSources sources, QString programFolder, QWidget* parent)
    : TEditorFrame(std::move(sources), lkText, QStringLiteral("Text Watermark"), parent),
      programFolder_(std::move(programFolder)),
      random_(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch())) {
    // The base frame's position boxes are used under these names and moved into this window's
    // layout.
    text_x = PositionX;
    text_y = PositionY;
    text_x->setObjectName(QStringLiteral("text_x"));
    text_y->setObjectName(QStringLiteral("text_y"));
    text_x->move(515, 383);
    text_y->move(630, 383);
    ADD_TEXT_BUTTON = AddButton;
    ADD_TEXT_BUTTON->setObjectName(QStringLiteral("ADD_TEXT_BUTTON"));
    CloseButton->setObjectName(QStringLiteral("ZemButton10"));
    CreateTextControls();
    CreateScrollControls();
    CreateFieldControls();
    // PresetClick acts only on buttons 1 to 9.
    ZemButtons = MakePresetGrid(14, kPresetLefts, kPresetTops, [this](int button) { PresetClick(button); });
    // Made last, once every control it may read or fill exists.
    styleDialog_ = std::make_unique<TTEXT_setup_Form>(*this, this);
}

TADD_TEXT_Form::~TADD_TEXT_Form() = default;

void TADD_TEXT_Form::CreateTextControls() {
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(497, 58, 230, 71);
    Memo1->setPlainText(QStringLiteral("NEW TEXT WATERMARK"));
    // Without wrapping each shown line is one line of the layer, as CreateLayer splits the text at
    // line breaks.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TADD_TEXT_Form::Memo1Change);
    Artwork().AddCaption({497, 36, 100, 16}, QStringLiteral("Text:"));

    Font_Button = new TZemButton(this);
    Font_Button->setObjectName(QStringLiteral("Font_Button"));
    Font_Button->SetPicture(MakeButtonStrip(QStringLiteral("Font"), 81, 23));
    Font_Button->move(610, 26);
    connect(Font_Button, &TZemButton::Click, this, &TADD_TEXT_Form::Font_ButtonClick);

    ROTATE_X->move(497, 218);
    TITLE_box = new QComboBox(this);
    TITLE_box->setObjectName(QStringLiteral("TITLE_box"));
    TITLE_box->addItems({QStringLiteral("General"), QStringLiteral("Tile")});
    TITLE_box->setGeometry(555, 217, 78, 22);
    connect(TITLE_box, &QComboBox::currentIndexChanged, this, &TADD_TEXT_Form::TITLE_boxChange);
    TITLE_JD = MakeKnob("TITLE_JD", {TileGapSlider::kLeft, kTileKnobTop});
    ConnectKnob(TITLE_JD, [this](int left) { TileGapKnobMoved(left); });
    Label9 = new QLabel(QStringLiteral("0"), this);
    Label9->setObjectName(QStringLiteral("Label9"));
    // The gap's number sits 15 pixels right of the slider's right end.
    Label9->setGeometry(TileGapSlider::kRight + 15, 219, 19, 16);
    Label9->setStyleSheet(QStringLiteral("color: white; font-size: 10px"));
    Artwork().AddCaption(ROTATE_X, TCaptionSide::Above, QStringLiteral("Factor"));
    Artwork().AddCaption(TITLE_box, TCaptionSide::Above, QStringLiteral("Layout"));
    Artwork().AddTrack(TITLE_JD, TileGapSlider::kLeft, TileGapSlider::kRight);
    Artwork().AddHeading({TileGapSlider::kLeft, kTileKnobTop - 15, 80, 12}, QStringLiteral("Tile gap"));

    AutoSizeCheck = MakeCheckBox(this, "AutoSizeCheck",
                                 QStringLiteral("Auto text size to adapt each videos."), {490, 361, 250, 20});
    connect(AutoSizeCheck, &QCheckBox::clicked, this, &TADD_TEXT_Form::AutoSizeCheckClick);
}

// One row each for the window, the speed and the direction, captions in front; the loop and fade
// boxes share a row with their captions after them.
void TADD_TEXT_Form::CreateScrollControls() {
    CheckBox14 = MakeCheckBox(this, "CheckBox14", QStringLiteral("Enable Scrolling"), {490, 244, 150, 20});
    connect(CheckBox14, &QCheckBox::clicked, this, &TADD_TEXT_Form::CheckBox14Click);
    // Window length from 1 to 10000 pixels, 200 to begin with.
    bsSkinSpinEdit1 = MakeSpin(this, "bsSkinSpinEdit1", 1, 10000, 200, {kScrollBoxLeft, 267, 62, 22});
    bsSkinSpinEdit1->setToolTip(QStringLiteral("The length of the scrolling window in pixels"));
    connect(bsSkinSpinEdit1, &QSpinBox::valueChanged, this, &TADD_TEXT_Form::ScrollWindowChange);
    // Speed from 1 to 100, 50 to begin with; by the tooltip, 50 moves the text 1000 / 50 = 20
    // pixels a second.
    bsSkinSpinEdit2 = MakeSpin(this, "bsSkinSpinEdit2", 1, 100, 50, {kScrollBoxLeft, 291, 62, 22});
    bsSkinSpinEdit2->setToolTip(QStringLiteral("The text moves 1000 / speed pixels a second"));
    connect(bsSkinSpinEdit2, &QSpinBox::valueChanged, this, &TADD_TEXT_Form::ScrollSpeedChange);
    SCROLL_HVBox = new QComboBox(this);
    SCROLL_HVBox->setObjectName(QStringLiteral("SCROLL_HVBox"));
    SCROLL_HVBox->setEditable(true);
    SCROLL_HVBox->addItems({QStringLiteral("Horizontal"), QStringLiteral("Vertical")});
    SCROLL_HVBox->setGeometry(kScrollBoxLeft, 315, 94, 22);
    connect(SCROLL_HVBox, &QComboBox::currentIndexChanged, this, &TADD_TEXT_Form::SCROLL_HVBoxChange);
    const std::pair<QWidget*, QString> captions[] = {{bsSkinSpinEdit1, QStringLiteral("Window")},
                                                     {bsSkinSpinEdit2, QStringLiteral("Speed")},
                                                     {SCROLL_HVBox, QStringLiteral("Direction")}};
    // Each caption takes its box's own row and height, so the boxes must be placed before this
    // loop.
    for (const auto& [box, caption] : captions) {
        Artwork().AddCaption(QRect(490, box->y(), kScrollBoxLeft - 490, box->height()), caption);
    }
    Artwork().AddCaption(bsSkinSpinEdit1, TCaptionSide::Right, QStringLiteral("px"));

    // These boxes have no text of their own; their captions are drawn to their right.
    CheckBox3 = MakeCheckBox(this, "CheckBox3", QString(), {490, 339, 18, 20});
    checkbox1 = MakeCheckBox(this, "checkbox1", QString(), {550, 339, 18, 20});
    checkbox2 = MakeCheckBox(this, "checkbox2", QString(), {625, 339, 18, 20});
    Artwork().AddCaption(CheckBox3, TCaptionSide::Right, QStringLiteral("Loop"));
    Artwork().AddCaption(checkbox1, TCaptionSide::Right, QStringLiteral("Fade in"));
    Artwork().AddCaption(checkbox2, TCaptionSide::Right, QStringLiteral("Fade out"));
    connect(CheckBox3, &QCheckBox::clicked, this, &TADD_TEXT_Form::CheckBox3Click);
    connect(checkbox1, &QCheckBox::clicked, this, &TADD_TEXT_Form::CheckBox1Click);
    connect(checkbox2, &QCheckBox::clicked, this, &TADD_TEXT_Form::CheckBox2Click);
}

// The field menu beside the text box's caption, and the moving mark's button.
void TADD_TEXT_Form::CreateFieldControls() {
    FieldButton = new QToolButton(this);
    FieldButton->setObjectName(QStringLiteral("FieldButton"));
    FieldButton->setText(QStringLiteral("Insert field"));
    FieldButton->setToolTip(QStringLiteral("Fields are filled in for each video, recipient and picture"));
    FieldButton->setPopupMode(QToolButton::InstantPopup);
    FieldButton->setGeometry(533, 32, 74, 22);
    FieldButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // The menu belongs to the button, which frees it with itself.
    FieldButton->setMenu(new QMenu(FieldButton));
    // A recipients list chosen meanwhile brings its columns.
    connect(FieldButton->menu(), &QMenu::aboutToShow, this, &TADD_TEXT_Form::FillFieldMenu);
    // Filled once here so the menu holds entries before it is first shown.
    FillFieldMenu();

    MovingMarkButton = new TZemButton(this);
    MovingMarkButton->setObjectName(QStringLiteral("MovingMarkButton"));
    MovingMarkButton->SetPicture(MakeButtonStrip(QStringLiteral("Moving mark"), 86, 22));
    MovingMarkButton->move(656, 315); // beside the scrolling direction, clear of the presets
    connect(MovingMarkButton, &TZemButton::Click, this, &TADD_TEXT_Form::MovingMarkClick);
}

void TADD_TEXT_Form::FillFieldMenu() {
    QMenu* menu = FieldButton->menu();
    // Cleared first, so each refill replaces the entries rather than adding duplicates.
    menu->clear();
    for (const QString& name : InsertableFields(SampleRecipient().keys())) {
        // The name is captured by value, so each action inserts its own field as "{name}".
        menu->addAction(QLatin1Char('{') + name + QLatin1Char('}'), this,
                        [this, name] { InsertField(name); });
    }
}

// --- creating and loading ------------------------------------------------------------------------

TLayerPtr TADD_TEXT_Form::CreateLayer() {
    const QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    // The new layer's ownership passes from the returned unique_ptr into the TLayerPtr; it is made
    // for the current frame bitmap's size.
    return TLayerPtr(NewTextLayer(lines, styleDialog_->Values(), random_,
                                  QSize(FrameBitmap().Width(), FrameBitmap().Height()))
                         .release());
}

void TADD_TEXT_Form::LoadKindValues(TLayer& layer, int key) {
    auto* text = dynamic_cast<TTextLayer*>(&layer);
    if (text == nullptr || key >= 0) {
        return; // a key frame holds nothing of the text's own controls
    }
    Memo1->setPlainText(text->Lines.join(QLatin1Char('\n')));
    TITLE_JD->move(TileGapSlider::KnobForGap(text->TileGap), TITLE_JD->y());
    Label9->setText(QString::number(text->TileGap));
    // Any nonzero Tiled value shows as the second item.
    TITLE_box->setCurrentIndex(text->Tiled != 0 ? 1 : 0);
    CheckBox14->setChecked(text->Scrolling);
    bsSkinSpinEdit1->setValue(static_cast<int>(text->ScrollWindow));
    SCROLL_HVBox->setCurrentIndex(text->ScrollDirection);
    bsSkinSpinEdit2->setValue(static_cast<int>(text->ScrollSpeed));
    CheckBox3->setChecked(text->ScrollLoop);
    checkbox1->setChecked(text->FadeIn);
    checkbox2->setChecked(text->FadeOut);
    AutoSizeCheck->setChecked(text->AutoSize);
    styleDialog_->ShowValues(StyleValuesOf(text->State()));
}

void TADD_TEXT_Form::ResetKindControls() {
    // Back to the knob's left end and a gap label of 0, as on a new window.
    TITLE_JD->move(TileGapSlider::kLeft, TITLE_JD->y());
    Label9->setText(QStringLiteral("0"));
}

// --- editing -------------------------------------------------------------------------------------

TTextLayer* TADD_TEXT_Form::EditableLayer() {
    // Returns nullptr while the controls are being filled, so change handlers then do not write
    // back into the layer.
    return state_.Updating ? nullptr : SelectedTextLayer();
}

// Nothing happens, not even a redraw, when no text layer is selected or controls are updating.
template <class Change> void TADD_TEXT_Form::EditLayer(Change change) {
    if (TTextLayer* layer = EditableLayer()) {
        change(*layer);
        RenderPreview();
    }
}

void TADD_TEXT_Form::Memo1Change() {
    const QString text = Memo1->toPlainText();
    if (text.isEmpty()) {
        return; // an emptied box leaves the layer's text as it was
    }
    EditLayer([this, &text](TTextLayer& layer) {
        // The layer's mark is replanned for the new lines, and the layer list's viewport is
        // repainted.
        layer.Lines = LinesOfText(text);
        ReplanMark(layer);
        layer_list->viewport()->update();
    });
}

void TADD_TEXT_Form::Font_ButtonClick() {
    // Playback is stopped before the modal dialog opens.
    if (Playing()) {
        StopPlayback();
    }
    // Beside the editor, so that the preview shows every change as it is made.
    if (const QScreen* shown = screen()) {
        const QRect preview(Display->mapToGlobal(QPoint(0, 0)), Display->size());
        styleDialog_->move(BesideWindow(shown->availableGeometry(), frameGeometry(), preview,
                                        styleDialog_->frameGeometry().size()));
    }
    styleDialog_->exec();
}

void TADD_TEXT_Form::TITLE_boxChange(int index) {
    // Only the second item turns tiling on.
    EditLayer([index](TTextLayer& layer) { layer.Tiled = index == 1 ? 1 : 0; });
}

void TADD_TEXT_Form::TileGapKnobMoved(int knobLeft) {
    // Positions outside the track are ignored, the knob included.
    if (!TileGapSlider::KnobCanMoveTo(knobLeft)) {
        return;
    }
    // The knob moves even with no editable layer; the number beside it changes only when a layer
    // takes the gap.
    TITLE_JD->move(knobLeft, TITLE_JD->y());
    EditLayer([this, knobLeft](TTextLayer& layer) {
        layer.TileGap = TileGapSlider::GapForKnob(knobLeft);
        Label9->setText(QString::number(layer.TileGap));
    });
}

void TADD_TEXT_Form::CheckBox14Click(bool checked) {
    if (checked) {
        TSettingsStore store(programFolder_);
        // The tip is shown only while the stored value is "0"; writing "1" afterwards keeps it
        // from showing again.
        if (store.Read(SettingKeys::ScrollTip) == QLatin1String("0")) {
            Prompts().ShowMessage(
                this,
                QStringLiteral("After activated the \"Scrolling\" function, you will can not \r"
                               "use \"Tile\" and \"Distorted Text\" function."),
                QStringLiteral("Tips"), TPromptIcon::Information);
            GuardSettingsWrite(this, [&store] { store.Write(SettingKeys::ScrollTip, QStringLiteral("1")); });
        }
    }
    // The layer is changed whether the box was checked or cleared.
    EditLayer([checked](TTextLayer& layer) { layer.Scrolling = checked; });
}

void TADD_TEXT_Form::ScrollWindowChange(int value) {
    EditLayer([value](TTextLayer& layer) { layer.ScrollWindow = value; });
}

void TADD_TEXT_Form::SCROLL_HVBoxChange(int index) {
    EditLayer([index](TTextLayer& layer) { layer.ScrollDirection = index; });
}

void TADD_TEXT_Form::ScrollSpeedChange(int value) {
    EditLayer([value](TTextLayer& layer) { layer.ScrollSpeed = value; });
}

void TADD_TEXT_Form::CheckBox3Click(bool checked) {
    EditLayer([checked](TTextLayer& layer) { layer.ScrollLoop = checked; });
}

void TADD_TEXT_Form::CheckBox1Click(bool checked) {
    EditLayer([checked](TTextLayer& layer) { layer.FadeIn = checked; });
}

void TADD_TEXT_Form::CheckBox2Click(bool checked) {
    EditLayer([checked](TTextLayer& layer) { layer.FadeOut = checked; });
}

void TADD_TEXT_Form::AutoSizeCheckClick(bool checked) {
    EditLayer([this, checked](TTextLayer& layer) {
        layer.AutoSize = checked;
        // Ratios are captured from the current frame size and the layer's reference size, whether
        // auto-size was turned on or off.
        CaptureAutoSizeRatios(layer.State(), QSize(FrameBitmap().Width(), FrameBitmap().Height()),
                              layer.ReferenceSize);
    });
}

void TADD_TEXT_Form::PresetClick(int button) {
    TTextLayer* layer = EditableLayer();
    // Only buttons 1 to 9 place the layer, and only with a frame to place it on.
    if (layer == nullptr || button < 1 || button > 9 || FrameBitmap().IsEmpty()) {
        return;
    }
    const QPoint position =
        PresetPosition(button, layer->State(), QSize(FrameBitmap().Width(), FrameBitmap().Height()));
    // Through the boxes' own change handling, which also moves a key frame under the playhead.
    text_x->setValue(position.x());
    text_y->setValue(position.y());
    // The preview is rendered once more after both boxes are set.
    RenderPreview();
}

void TADD_TEXT_Form::InsertField(const QString& name) {
    // Inserted at the caret; the text box's change signal then carries the new text into the
    // layer.
    Memo1->insertPlainText(QLatin1Char('{') + name + QLatin1Char('}'));
    Memo1->setFocus();
}

void TADD_TEXT_Form::MovingMarkClick() {
    TTextLayer* layer = EditableLayer();
    if (layer == nullptr) {
        Prompts().ShowMessage(this, QStringLiteral("Please select a text watermark first."),
                              QStringLiteral("Tips"), TPromptIcon::Information);
        return;
    }
    // An empty answer, such as a cancelled dialog, changes nothing.
    if (const std::optional<TMovingMarkPreset> preset = AskMovingMark(this, layer->MovingMark)) {
        ApplyMovingMark(*preset);
    }
}

bool TADD_TEXT_Form::ApplyMovingMark(const TMovingMarkPreset& preset) {
    // The layer is looked up again, so false comes back when none is editable now.
    TTextLayer* layer = EditableLayer();
    return layer != nullptr && ApplyMarkPreset(*layer, preset);
}

// --- the style dialog's host ---------------------------------------------------------------------

TTextLayer* TADD_TEXT_Form::SelectedTextLayer() {
    // Unlike EditableLayer this ignores Updating: nullptr only when the selected layer is not a
    // text layer.
    return dynamic_cast<TTextLayer*>(SelectedOwnLayer());
}

bool TADD_TEXT_Form::Updating() const {
    return state_.Updating;
}

void TADD_TEXT_Form::SetUpdating(bool updating) {
    state_.Updating = updating;
}

QString TADD_TEXT_Form::EditorText() const {
    return Memo1->toPlainText();
}

void TADD_TEXT_Form::SetEditorText(const QString& text) {
    Memo1->setPlainText(text);
}

void TADD_TEXT_Form::AppendSymbol(const QString& symbol) {
    // The caret is moved to the end first, so the symbol is appended wherever it stood.
    QTextCursor cursor = Memo1->textCursor();
    cursor.movePosition(QTextCursor::End);
    Memo1->setTextCursor(cursor);
    Memo1->insertPlainText(symbol);
}

void TADD_TEXT_Form::TextSizeChanged() {
    // Ratios are recaptured only for auto-sized layers, and even while controls are updating.
    if (TTextLayer* layer = SelectedTextLayer(); layer != nullptr && layer->AutoSize) {
        CaptureAutoSizeRatios(layer->State(), QSize(FrameBitmap().Width(), FrameBitmap().Height()),
                              layer->ReferenceSize);
    }
    if (TTextLayer* layer = EditableLayer()) {
        // The mark is replanned only when the layer may be edited; the preview is rendered in
        // every case.
        ReplanMark(*layer);
    }
    RenderPreview();
}

void TADD_TEXT_Form::RenderPreview() {
    TEditorFrame::RenderPreview();
}
