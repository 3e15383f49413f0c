/*
 * Builds the modal "Font" dialog that edits a text layer's style: font, size, bold and italic,
 * alignment, symbols, spacing and scale, shadow, outline and arc. Each control's change goes
 * through Changed, which reads every control with Values() and passes the whole set, with the
 * changed field, to editing_. ShowValues fills the controls the other way with filling_ raised, so
 * filling never writes back. A programmatic show saves the current values; Cancel, Escape or close
 * restores the saved text, controls and layer, and done drops the saved state on every close.
 */
#include "editors/TextStyleDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "editors/TextSizeText.h"
#include "widgets/ButtonArtwork.h"
#include "widgets/ColorSwatch.h"
#include "widgets/WindowKeys.h"
#include "widgets/ZemButton.h"

namespace {

// The entries of the size list. The box stays editable, so any digit string can be typed as well.
const QStringList kFontSizes = {"8",  "9",  "10", "11", "12", "14", "16",  "18",  "20", "22",
                                "24", "28", "36", "48", "72", "96", "128", "160", "200"};
const QString kCopyright = QStringLiteral("\u00A9");
const QString kRegistered = QStringLiteral("\u00AE");
const QString kTradeMark = QStringLiteral("\u2122");
constexpr QSize kBottomButton(90, 30);

// Four lines of text set left, centred or right, drawn for the alignment buttons.
QIcon AlignmentIcon(Qt::Alignment alignment) {
    constexpr int kSide = 16;
    // A 16×16 transparent pixmap with four black bars, each 2 pixels high, at y 2, 6, 10 and 14.
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const int widths[] = {14, 9, 12, 7};
    for (int line = 0; line < 4; ++line) {
        const int width = widths[line];
        int left = 1;
        // For the 9-wide bar, centred gives left (16-9)/2 = 3 and right gives 16-1-9 = 6; left
        // alignment keeps 1.
        if (alignment == Qt::AlignHCenter) {
            left = (kSide - width) / 2;
        } else if (alignment == Qt::AlignRight) {
            left = kSide - 1 - width;
        }
        painter.fillRect(left, 2 + line * 4, width, 2, Qt::black);
    }
    return QIcon(picture);
}

QToolButton* MakeToggleButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* button = new QToolButton(parent);
    // The object name lets the control be found with findChild.
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    // Checkable so the button keeps a pressed state that Values() reads with isChecked.
    button->setCheckable(true);
    button->setFixedSize(28, 26);
    return button;
}

QToolButton* MakeSymbolButton(QWidget* parent, const char* name, const QString& symbol) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(symbol);
    button->setToolTip(QStringLiteral("Add Symbol"));
    button->setFixedSize(28, 26);
    return button;
}

QSpinBox* MakeSpin(QWidget* parent, const char* name, int minimum, int maximum, int value,
                   const QString& suffix = QString(), int step = 1) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setMinimumWidth(80);
    return box;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

TColorSwatch* MakeSwatch(QWidget* parent, const char* name, QRgb color, const QString& hint) {
    auto* swatch = new TColorSwatch(color, parent);
    swatch->setObjectName(QString::fromLatin1(name));
    swatch->setToolTip(hint);
    return swatch;
}

// A caption for `control` in the next free place of a grid row.
void AddLabelled(QGridLayout* grid, int row, int column, const QString& caption, QWidget* control) {
    auto* label = new QLabel(caption);
    // The buddy lets the caption's & mnemonic move focus to the control. The pair fills `column`
    // and `column + 1`.
    label->setBuddy(control);
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1);
}

QWidget* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // Zero margins let the row line up with the grid cell it sits in.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget* widget : widgets) {
        layout->addWidget(widget);
    }
    // The trailing stretch keeps the buttons packed at the left when the cell is wider.
    layout->addStretch();
    return row;
}

TZemButton* MakeBottomButton(QWidget* parent, const char* name, const QString& label) {
    auto* button = new TZemButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // The button's artwork is drawn from the label at 90×30.
    button->SetPicture(MakeButtonStrip(label, kBottomButton.width(), kBottomButton.height()));
    return button;
}

} // namespace

TTEXT_setup_Form::TTEXT_setup_Form(TTextStyleHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      host_(host), editing_(host) {
    setObjectName(QStringLiteral("TEXT_setup_Form"));
    setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(CreateFontGroup());
    layout->addWidget(CreateSpacingGroup());
    auto* effects = new QHBoxLayout;
    effects->addWidget(CreateShadowGroup());
    effects->addWidget(CreateOutlineGroup());
    layout->addLayout(effects);
    layout->addWidget(CreateArcGroup());
    layout->addWidget(CreateBottomButtons());
    // Runs after both the outline and arc groups exist, since it needs TEXTStroke and TEXT3D
    // already created.
    ExcludeEachOther(TEXTStroke, TEXT3D);
}

// --- controls ------------------------------------------------------------------------------------

QGroupBox* TTEXT_setup_Form::CreateFontGroup() {
    auto* group = new QGroupBox(QStringLiteral("Font"), this);
    auto* grid = new QGridLayout(group);

    font_list1 = new QFontComboBox(group);
    font_list1->setObjectName(QStringLiteral("font_list1"));
    // NoInsert keeps a typed name from being added to the font list.
    font_list1->setInsertPolicy(QComboBox::NoInsert);
    connect(font_list1, &QComboBox::currentTextChanged, this, [this] { Changed(TTextStyleField::FontName); });
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"));
    nameLabel->setBuddy(font_list1);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(font_list1, 0, 1, 1, 3);

    fontsizeBox = new QComboBox(group);
    fontsizeBox->setObjectName(QStringLiteral("fontsizeBox"));
    fontsizeBox->setEditable(true);
    // NoInsert keeps typed sizes out of the list. editTextChanged fires on every keystroke, so
    // each digit reaches the layer at once.
    fontsizeBox->setInsertPolicy(QComboBox::NoInsert);
    fontsizeBox->addItems(kFontSizes);
    fontsizeBox->setCurrentText(QStringLiteral("18"));
    // The filter sits on the line edit rather than the combo box, because key presses go to the
    // line edit.
    fontsizeBox->lineEdit()->installEventFilter(this);
    connect(fontsizeBox, &QComboBox::editTextChanged, this, [this] { Changed(TTextStyleField::FontSize); });
    AddLabelled(grid, 1, 0, QStringLiteral("&Size:"), fontsizeBox);
    grid->addWidget(new QLabel(QStringLiteral("Style:")), 1, 2);
    grid->addWidget(CreateStyleButtons(group), 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("Align:")), 2, 0);
    grid->addWidget(CreateAlignmentButtons(group), 2, 1);
    // Starts red; ShowValues replaces it with the layer's colour.
    Shape12 = MakeSwatch(group, "Shape12", qRgb(255, 0, 0), QStringLiteral("Text Color"));
    ConnectSwatch(Shape12, TTextStyleField::TextColor);
    grid->addWidget(new QLabel(QStringLiteral("Color:")), 2, 2);
    grid->addWidget(Shape12, 2, 3);

    grid->addWidget(new QLabel(QStringLiteral("Symbols:")), 3, 0);
    grid->addWidget(CreateSymbolButtons(group), 3, 1);
    return group;
}

QWidget* TTEXT_setup_Form::CreateStyleButtons(QWidget* group) {
    checkbox16 = MakeToggleButton(group, "checkbox16", QStringLiteral("B"), QStringLiteral("Bold"));
    // The button's own font shows its meaning: a bold "B" and an italic "I".
    QFont bold = checkbox16->font();
    bold.setBold(true);
    checkbox16->setFont(bold);
    CheckBox9 = MakeToggleButton(group, "CheckBox9", QStringLiteral("I"), QStringLiteral("Italic"));
    QFont italic = CheckBox9->font();
    italic.setItalic(true);
    CheckBox9->setFont(italic);
    ConnectToggle(checkbox16, TTextStyleField::Bold);
    ConnectToggle(CheckBox9, TTextStyleField::Italic);
    return Row({checkbox16, CheckBox9});
}

QWidget* TTEXT_setup_Form::CreateAlignmentButtons(QWidget* group) {
    SpeedButton5 = MakeToggleButton(group, "SpeedButton5", QString(), QStringLiteral("Align Left"));
    SpeedButton6 = MakeToggleButton(group, "SpeedButton6", QString(), QStringLiteral("Align Center"));
    SpeedButton7 = MakeToggleButton(group, "SpeedButton7", QString(), QStringLiteral("Align Right"));
    SpeedButton5->setIcon(AlignmentIcon(Qt::AlignLeft));
    SpeedButton6->setIcon(AlignmentIcon(Qt::AlignHCenter));
    SpeedButton7->setIcon(AlignmentIcon(Qt::AlignRight));
    // Left is checked at start, so the exclusive group starts with one button down.
    SpeedButton5->setChecked(true);
    // The group is parented to the dialog. ShowAlignment finds it again through
    // SpeedButton5->group().
    auto* exclusive = new QButtonGroup(this);
    exclusive->addButton(SpeedButton5);
    exclusive->addButton(SpeedButton6);
    exclusive->addButton(SpeedButton7);
    // Only a click writes the alignment: a button pushed up by another's click has nothing to say.
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { Changed(TTextStyleField::AlignLeft); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { Changed(TTextStyleField::AlignCenter); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { Changed(TTextStyleField::AlignRight); });
    return Row({SpeedButton5, SpeedButton6, SpeedButton7});
}

QWidget* TTEXT_setup_Form::CreateSymbolButtons(QWidget* group) {
    SpeedButton8 = MakeSymbolButton(group, "SpeedButton8", kCopyright);
    SpeedButton1 = MakeSymbolButton(group, "SpeedButton1", kRegistered);
    SpeedButton2 = MakeSymbolButton(group, "SpeedButton2", kTradeMark);
    for (auto [button, symbol] : {std::pair{SpeedButton8, kCopyright}, std::pair{SpeedButton1, kRegistered},
                                  std::pair{SpeedButton2, kTradeMark}}) {
        // The symbol is captured by value per button. It goes to AddSymbol, which alters the text
        // rather than a style field, and is skipped while filling.
        connect(button, &QToolButton::clicked, this, [this, symbol] {
            if (!filling_) {
                editing_.AddSymbol(symbol);
            }
        });
    }
    return Row({SpeedButton8, SpeedButton1, SpeedButton2});
}

QGroupBox* TTEXT_setup_Form::CreateSpacingGroup() {
    auto* group = new QGroupBox(QStringLiteral("Spacing and Scale"), this);
    auto* grid = new QGridLayout(group);
    // Character spacing runs 0..10000 and line spacing -10000..10000, starting at 10. The scales
    // run 1..500 % in steps of 5.
    bsSkinSpinEdit1 = MakeSpin(group, "bsSkinSpinEdit1", 0, 10000, 0);
    LabeledEdit1 = MakeSpin(group, "LabeledEdit1", -10000, 10000, 10);
    Scale_w = MakeSpin(group, "Scale_w", 1, 500, 100, QStringLiteral(" %"), 5);
    Scale_h = MakeSpin(group, "Scale_h", 1, 500, 100, QStringLiteral(" %"), 5);
    ConnectSpin(bsSkinSpinEdit1, TTextStyleField::CharSpacing);
    ConnectSpin(LabeledEdit1, TTextStyleField::LineSpacing);
    ConnectSpin(Scale_w, TTextStyleField::ScaleW);
    ConnectSpin(Scale_h, TTextStyleField::ScaleH);
    AddLabelled(grid, 0, 0, QStringLiteral("Character spacing:"), bsSkinSpinEdit1);
    AddLabelled(grid, 0, 2, QStringLiteral("Line spacing:"), LabeledEdit1);
    AddLabelled(grid, 1, 0, QStringLiteral("Width scale:"), Scale_w);
    AddLabelled(grid, 1, 2, QStringLiteral("Height scale:"), Scale_h);
    return group;
}

QGroupBox* TTEXT_setup_Form::CreateShadowGroup() {
    auto* group = new QGroupBox(QStringLiteral("Shadow"), this);
    auto* grid = new QGridLayout(group);
    CheckBox14 = MakeCheck(group, "CheckBox14", QStringLiteral("Enable"));
    // The shadow offset starts at 2 and the shadow colour at black, matching a new layer's
    // ShadowOffset and ShadowColor.
    edit2 = MakeSpin(group, "edit2", -10000, 10000, 2);
    Shape43 = MakeSwatch(group, "Shape43", qRgb(0, 0, 0), QStringLiteral("Shadow Color"));
    ConnectToggle(CheckBox14, TTextStyleField::Shadow);
    ConnectSpin(edit2, TTextStyleField::ShadowOffset);
    ConnectSwatch(Shape43, TTextStyleField::ShadowColor);
    grid->addWidget(CheckBox14, 0, 0, 1, 2);
    AddLabelled(grid, 1, 0, QStringLiteral("Offset:"), edit2);
    AddLabelled(grid, 2, 0, QStringLiteral("Color:"), Shape43);
    return group;
}

QGroupBox* TTEXT_setup_Form::CreateOutlineGroup() {
    auto* group = new QGroupBox(QStringLiteral("Outline"), this);
    auto* grid = new QGridLayout(group);
    TEXTStroke = MakeCheck(group, "TEXTStroke", QStringLiteral("Enable"));
    // The outline width is at least 1; the fill colour starts yellow.
    bsSkinSpinEdit2 = MakeSpin(group, "bsSkinSpinEdit2", 1, 10000, 1);
    CheckBox2 = MakeCheck(group, "CheckBox2", QStringLiteral("Fill"));
    Shape1 = MakeSwatch(group, "Shape1", qRgb(255, 255, 0), QStringLiteral("Fill Color"));
    ConnectToggle(TEXTStroke, TTextStyleField::Stroke);
    ConnectSpin(bsSkinSpinEdit2, TTextStyleField::StrokeWidth);
    ConnectToggle(CheckBox2, TTextStyleField::StrokeFill);
    ConnectSwatch(Shape1, TTextStyleField::FillColor);
    grid->addWidget(TEXTStroke, 0, 0, 1, 2);
    AddLabelled(grid, 1, 0, QStringLiteral("Width:"), bsSkinSpinEdit2);
    grid->addWidget(CheckBox2, 2, 0);
    grid->addWidget(Shape1, 2, 1);
    return group;
}

QGroupBox* TTEXT_setup_Form::CreateArcGroup() {
    auto* group = new QGroupBox(QStringLiteral("Arc"), this);
    auto* grid = new QGridLayout(group);
    TEXT3D = MakeCheck(group, "TEXT3D", QStringLiteral("Enable"));
    // Radii run 1..10000, starting at 100. The angle boxes run -359..359 and start at 0 and 359,
    // feeding CircleStartBox and CircleEndBox rather than the layer's own angles.
    circle_box1 = MakeSpin(group, "circle_box1", 1, 10000, 100);
    circle_box2 = MakeSpin(group, "circle_box2", 1, 10000, 100);
    circle_box3 = MakeSpin(group, "circle_box3", -359, 359, 0, QStringLiteral("°"));
    circle_box4 = MakeSpin(group, "circle_box4", -359, 359, 359, QStringLiteral("°"));
    ConnectToggle(TEXT3D, TTextStyleField::Circle);
    ConnectSpin(circle_box1, TTextStyleField::CircleRadiusX);
    ConnectSpin(circle_box2, TTextStyleField::CircleRadiusY);
    ConnectSpin(circle_box3, TTextStyleField::CircleStart);
    ConnectSpin(circle_box4, TTextStyleField::CircleEnd);
    grid->addWidget(TEXT3D, 0, 0, 1, 4);
    AddLabelled(grid, 1, 0, QStringLiteral("Radius X:"), circle_box1);
    AddLabelled(grid, 1, 2, QStringLiteral("Radius Y:"), circle_box2);
    AddLabelled(grid, 2, 0, QStringLiteral("Start angle:"), circle_box3);
    AddLabelled(grid, 2, 2, QStringLiteral("End angle:"), circle_box4);
    return group;
}

QWidget* TTEXT_setup_Form::CreateBottomButtons() {
    ADD_TEXT_BUTTON = MakeBottomButton(this, "ADD_TEXT_BUTTON", QStringLiteral("OK"));
    ZemButton1 = MakeBottomButton(this, "ZemButton1", QStringLiteral("Cancel"));
    // OK goes straight to accept; Cancel goes through the overridden reject, which restores the
    // saved state.
    connect(ADD_TEXT_BUTTON, &TZemButton::Click, this, &QDialog::accept);
    SetDefaultButton(*this, *ADD_TEXT_BUTTON);
    connect(ZemButton1, &TZemButton::Click, this, &TTEXT_setup_Form::reject);
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addStretch();
    layout->addWidget(ADD_TEXT_BUTTON);
    layout->addWidget(ZemButton1);
    return bar;
}

// --- changes -------------------------------------------------------------------------------------

void TTEXT_setup_Form::Changed(TTextStyleField field) {
    // The guard keeps ShowValues, which sets many controls in a row, from sending each one back to
    // the layer. Every user change sends the full values, with `field` naming the one that moved.
    if (!filling_) {
        editing_.Apply(field, Values());
    }
}

void TTEXT_setup_Form::ConnectToggle(QCheckBox* box, TTextStyleField field) {
    connect(box, &QCheckBox::toggled, this, [this, field] { Changed(field); });
}

void TTEXT_setup_Form::ConnectToggle(QToolButton* button, TTextStyleField field) {
    connect(button, &QToolButton::toggled, this, [this, field] { Changed(field); });
}

void TTEXT_setup_Form::ConnectSpin(QSpinBox* box, TTextStyleField field) {
    // valueChanged fires for each step and each typed edit, so the layer follows while the user
    // types.
    connect(box, &QSpinBox::valueChanged, this, [this, field] { Changed(field); });
}

void TTEXT_setup_Form::ConnectSwatch(TColorSwatch* swatch, TTextStyleField field) {
    connect(swatch, &TColorSwatch::ColorChosen, this, [this, field] { Changed(field); });
}

// The unchecked box's own change is written too, so the layer never has both.
void TTEXT_setup_Form::ExcludeEachOther(QCheckBox* first, QCheckBox* second) {
    // The ConnectToggle handlers were connected first. So when the arc is checked with the outline
    // on, Changed(Circle) applies values with both set; the outline is then unchecked here, and
    // its own Changed(Stroke) writes it off.
    for (auto [checked, other] : {std::pair{first, second}, std::pair{second, first}}) {
        connect(checked, &QCheckBox::toggled, this, [this, other](bool on) {
            // While filling, nothing is unchecked, so ShowValues shows both boxes exactly as
            // given.
            if (on && !filling_) {
                other->setChecked(false);
            }
        });
    }
}

// Only digits reach the size box.
bool TTEXT_setup_Form::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the key. Keys for other watched objects, and events that are not key
    // presses, go on to the base filter.
    if (watched == fontsizeBox->lineEdit() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        return !SizeBoxAcceptsKey(key->key(), key->text(), key->modifiers());
    }
    return QDialog::eventFilter(watched, event);
}

// --- values --------------------------------------------------------------------------------------

TTextStyleValues TTEXT_setup_Form::Values() const {
    TTextStyleValues values;
    values.Bold = checkbox16->isChecked();
    values.Italic = CheckBox9->isChecked();
    values.AlignLeft = SpeedButton5->isChecked();
    values.AlignCenter = SpeedButton6->isChecked();
    values.AlignRight = SpeedButton7->isChecked();
    values.FontName = font_list1->currentText();
    // The size stays as raw text; it becomes a number elsewhere through FontSizeOfText.
    values.FontSizeText = fontsizeBox->currentText();
    values.TextColor = Shape12->Color();
    values.CharSpacing = bsSkinSpinEdit1->value();
    values.LineSpacing = LabeledEdit1->value();
    values.ScaleW = Scale_w->value();
    values.ScaleH = Scale_h->value();
    values.Shadow = CheckBox14->isChecked();
    values.ShadowOffset = edit2->value();
    values.ShadowColor = Shape43->Color();
    values.Stroke = TEXTStroke->isChecked();
    values.StrokeWidth = bsSkinSpinEdit2->value();
    values.StrokeFill = CheckBox2->isChecked();
    values.FillColor = Shape1->Color();
    values.Circle = TEXT3D->isChecked();
    values.CircleRadiusX = circle_box1->value();
    values.CircleRadiusY = circle_box2->value();
    values.CircleStartBox = circle_box3->value();
    values.CircleEndBox = circle_box4->value();
    return values;
}

void TTEXT_setup_Form::ShowValues(const TTextStyleValues& values) {
    // The rollback restores filling_'s previous value when the function returns, so a nested fill
    // cannot clear the flag early.
    const QScopedValueRollback filling(filling_, true);
    checkbox16->setChecked(values.Bold);
    CheckBox9->setChecked(values.Italic);
    ShowAlignment(values);
    ShowFontName(values.FontName);
    ShowSizeText(values.FontSizeText);
    Shape12->SetColor(values.TextColor);
    bsSkinSpinEdit1->setValue(values.CharSpacing);
    LabeledEdit1->setValue(values.LineSpacing);
    Scale_w->setValue(values.ScaleW);
    Scale_h->setValue(values.ScaleH);
    CheckBox14->setChecked(values.Shadow);
    edit2->setValue(values.ShadowOffset);
    Shape43->SetColor(values.ShadowColor);
    TEXTStroke->setChecked(values.Stroke);
    bsSkinSpinEdit2->setValue(values.StrokeWidth);
    CheckBox2->setChecked(values.StrokeFill);
    Shape1->SetColor(values.FillColor);
    TEXT3D->setChecked(values.Circle);
    circle_box1->setValue(values.CircleRadiusX);
    circle_box2->setValue(values.CircleRadiusY);
    circle_box3->setValue(values.CircleStartBox);
    circle_box4->setValue(values.CircleEndBox);
}

// The buttons show exactly the given states, even ones the exclusive group would not allow.
void TTEXT_setup_Form::ShowAlignment(const TTextStyleValues& values) {
    QButtonGroup* group = SpeedButton5->group();
    // An exclusive group would refuse to uncheck its checked button and would uncheck the others
    // itself. Exclusivity is turned off while setting, and back on for the user's clicks.
    group->setExclusive(false);
    SpeedButton5->setChecked(values.AlignLeft);
    SpeedButton6->setChecked(values.AlignCenter);
    SpeedButton7->setChecked(values.AlignRight);
    group->setExclusive(true);
}

// A name the list holds selects that entry; any other (a font not installed here) is shown as text.
void TTEXT_setup_Form::ShowFontName(const QString& name) {
    // Nothing is done when the name is already shown, so the list is not re-selected.
    if (font_list1->currentText() == name) {
        return;
    }
    // findText matches exactly and case-sensitively by default.
    const int index = font_list1->findText(name);
    if (index >= 0) {
        font_list1->setCurrentIndex(index);
    } else {
        // The name is placed in the edit field without adding an entry, matching NoInsert.
        font_list1->setEditText(name);
    }
}

// Left alone when unchanged, so that a refill while the user types keeps the caret where it is.
void TTEXT_setup_Form::ShowSizeText(const QString& text) {
    if (fontsizeBox->currentText() != text) {
        fontsizeBox->setEditText(text);
    }
}

// --- showing and closing -------------------------------------------------------------------------

void TTEXT_setup_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example after a minimise. Only a
    // programmatic show saves the values, so a restore does not replace the state from before
    // editing.
    if (!event->spontaneous()) {
        editing_.Save(Values());
    }
}

// Cancel, Escape and the window's close button: the editor's text, the controls (written while the
// editor's updating flag keeps them from reaching the layer), then the layer from the controls.
void TTEXT_setup_Form::reject() {
    // Without saved state the dialog simply closes.
    if (editing_.CanRestore()) {
        editing_.RestoreEditorText();
        {
            const TEditorUpdating updating(host_);
            ShowValues(editing_.SavedValues());
        }
        // The layer is rebuilt from the controls, which read back exactly the saved values.
        editing_.RestoreLayer(Values());
    }
    QDialog::reject();
}

void TTEXT_setup_Form::done(int result) {
    // accept and reject both end here, so the saved state is dropped on every close, and the next
    // show saves afresh.
    editing_.Forget();
    QDialog::done(result);
}
