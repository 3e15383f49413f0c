// The text style dialog on the offscreen platform, over a small stand-in for the text editor that
// holds one real text layer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

#include "TextTestSupport.h"
#include "editors/TextStyleDialog.h"
#include "editors/TextStyleEditing.h"
#include "widgets/ColorSwatch.h"
#include "widgets/ZemButton.h"

namespace {

// Two lines of text, so the layer starts with two entries in Lines and the symbol buttons, which
// append to the end of the text, land on the second line.
const QString kText = QStringLiteral("FIRST\nSECOND");

// The text editor as far as the dialog sees it: its text box feeds the selected layer's lines the
// way the editor's own change handling does.
class TFakeEditor : public TTextStyleHost {
public:
    // The layer and the text box start from the same text, so lines and text agree. Selected only
    // points at the owned layer, so a test that sets it to nullptr still has Layer to compare
    // against.
    TFakeEditor() : Layer(NewLayer(LinesOfText(kText))), Selected(Layer.get()), Text(kText) {}

    TTextLayer* SelectedTextLayer() override { return Selected; }
    bool Updating() const override { return updating; }
    void SetUpdating(bool on) override { updating = on; }
    QString EditorText() const override { return Text; }
    // Rewriting the text feeds the lines again. A Cancel that puts the old text back therefore
    // also puts the old lines back, unless updating is on.
    void SetEditorText(const QString& text) override {
        Text = text;
        TextBoxChanged();
    }
    void AppendSymbol(const QString& symbol) override {
        Text += symbol;
        TextBoxChanged();
    }
    // A size change also counts as a redraw, so the redraw checks hold for size-changing controls
    // too.
    void TextSizeChanged() override {
        ++SizeChanges;
        ++Redraws;
    }
    void RenderPreview() override { ++Redraws; }

    std::unique_ptr<TTextLayer> Layer;
    TTextLayer* Selected;
    QString Text;
    bool updating = false;
    int SizeChanges = 0;
    int Redraws = 0;

private:
    // The lines are skipped while the dialog fills controls, when no layer is selected, and when
    // the box is empty. An empty text leaves the old lines in place.
    void TextBoxChanged() {
        if (!updating && Selected != nullptr && !Text.isEmpty()) {
            Selected->Lines = LinesOfText(Text);
        }
    }
};

// Answers every colour dialog that opens while it lives: picks `Answer` and confirms, or cancels
// when there is none.
class TColorDialogAnswer {
public:
    // nullopt means every dialog that opens is cancelled.
    std::optional<QColor> Answer;
    int Opened = 0;

    TColorDialogAnswer() {
        // The swatch's colour dialog is modal and blocks the click that opened it. This timer
        // keeps firing inside that dialog's event loop, so it can answer from there.
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Ticks with no colour dialog on top do nothing and are not counted.
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            ++Opened;
            if (Answer) {
                dialog->setCurrentColor(*Answer);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        timer_.start();
    }

private:
    // The timer dies with this object, so an answerer made inside one case cannot answer a dialog
    // opened in a later case.
    QTimer timer_;
};

// Its helpers are public so that the table rows' actions can use them.
class TextStyleDialog : public testing::Test {
public:
    // The controls start from the layer's own fields. ShowValues applies nothing, so Redraws is
    // still 0 when a test begins.
    TextStyleDialog() { dialog_.ShowValues(StyleValuesOf(editor_.Layer->State())); }

    // Controls are found by object name. A missing one is reported with its name as a failure, and
    // nullptr is still returned.
    template <class T> T* Control(const char* name) {
        T* control = dialog_.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void Click(const char* name) { Control<QAbstractButton>(name)->click(); }
    // TZemButton is driven by a real mouse press and release at (3, 3), a point inside the button,
    // rather than by click().
    void ClickZem(const char* name) {
        QTest::mouseClick(Control<TZemButton>(name), Qt::LeftButton, {}, QPoint(3, 3));
    }
    void SetSpin(const char* name, int value) { Control<QSpinBox>(name)->setValue(value); }
    QLineEdit* SizeEdit() { return Control<QComboBox>("fontsizeBox")->lineEdit(); }
    // Replaces the size box's text by typing.
    void TypeSize(const QString& keys) {
        // Selecting all first makes the keys replace the box's text. Typing "36" over "18" then
        // gives "36", not "1836".
        SizeEdit()->selectAll();
        QTest::keyClicks(SizeEdit(), keys);
    }

    TFakeEditor editor_;
    // dialog_ is declared after editor_, so it is built with a live editor and destroyed before
    // it.
    TTEXT_setup_Form dialog_{editor_};
};

TEST_F(TextStyleDialog, StartsWithItsDefaults) {
    TTEXT_setup_Form fresh(editor_);
    TTextStyleValues expected;
    // Only the font name depends on the machine's installed fonts. Every other field must equal a
    // default-constructed TTextStyleValues.
    expected.FontName = fresh.Values().FontName; // the installed font the list starts on
    EXPECT_FALSE(expected.FontName.isEmpty());
    EXPECT_EQ(fresh.Values(), expected);
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Font"));
    const QStringList sizes = {"8",  "9",  "10", "11", "12", "14", "16",  "18",  "20", "22",
                               "24", "28", "36", "48", "72", "96", "128", "160", "200"};
    auto* sizeBox = fresh.findChild<QComboBox*>(QStringLiteral("fontsizeBox"));
    ASSERT_EQ(sizeBox->count(), sizes.size());
    for (int i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(sizeBox->itemText(i), sizes[i]);
    }
    // Building a second dialog applies nothing to the editor.
    EXPECT_EQ(editor_.Redraws, 0);
}

// Each control writes its own field and nothing else; the size-changing ones have the editor
// re-capture its size ratios.
TEST_F(TextStyleDialog, EachControlWritesItsFieldAtOnce) {
    // Act drives one control. Expect turns a copy of the original record into the expected one.
    // ChangesSize says whether TextSizeChanged must be called.
    struct Case {
        const char* Name;
        std::function<void(TextStyleDialog&)> Act;
        std::function<void(TMyTEXT_LAYER&)> Expect;
        bool ChangesSize;
    };
    const std::vector<Case> cases = {
        {"bold", [](auto& t) { t.Click("checkbox16"); }, [](auto& r) { r.Bold = true; }, false},
        {"italic", [](auto& t) { t.Click("CheckBox9"); }, [](auto& r) { r.Italic = true; }, false},
        {"centre", [](auto& t) { t.Click("SpeedButton6"); },
         [](auto& r) {
             // Left is down by default, so pressing centre also releases left.
             r.AlignLeft = false;
             r.AlignCenter = true;
         },
         false},
        {"font",
         [](auto& t) { t.template Control<QFontComboBox>("font_list1")->setEditText("Nowhere Sans"); },
         [](auto& r) { r.FontName = "Nowhere Sans"; }, true},
        {"size", [](auto& t) { t.TypeSize("36"); }, [](auto& r) { r.FontSize = 36; }, true},
        {"size from the list",
         [](auto& t) { t.template Control<QComboBox>("fontsizeBox")->setCurrentIndex(0); },
         [](auto& r) { r.FontSize = 8; }, true},
        {"character spacing", [](auto& t) { t.SetSpin("bsSkinSpinEdit1", 7); },
         [](auto& r) { r.CharSpacing = 7; }, true},
        {"line spacing", [](auto& t) { t.SetSpin("LabeledEdit1", -12); },
         [](auto& r) { r.LineSpacing = -12; }, true},
        {"width scale", [](auto& t) { t.SetSpin("Scale_w", 150); }, [](auto& r) { r.ScaleW = 150; }, true},
        {"height scale", [](auto& t) { t.SetSpin("Scale_h", 55); }, [](auto& r) { r.ScaleH = 55; }, true},
        {"shadow", [](auto& t) { t.Click("CheckBox14"); }, [](auto& r) { r.Shadow = true; }, false},
        {"shadow offset", [](auto& t) { t.SetSpin("edit2", -4); }, [](auto& r) { r.ShadowOffset = -4; },
         true},
        {"outline", [](auto& t) { t.Click("TEXTStroke"); }, [](auto& r) { r.Stroke = true; }, false},
        {"outline width", [](auto& t) { t.SetSpin("bsSkinSpinEdit2", 9); },
         [](auto& r) { r.StrokeWidth = 9; }, false},
        {"fill", [](auto& t) { t.Click("CheckBox2"); }, [](auto& r) { r.StrokeFill = true; }, false},
        {"arc", [](auto& t) { t.Click("TEXT3D"); }, [](auto& r) { r.Circle = true; }, false},
        {"radius x", [](auto& t) { t.SetSpin("circle_box1", 250); }, [](auto& r) { r.CircleRadiusX = 250; },
         false},
        {"radius y", [](auto& t) { t.SetSpin("circle_box2", 70); }, [](auto& r) { r.CircleRadiusY = 70; },
         false},
        {"arc start", [](auto& t) { t.SetSpin("circle_box3", -90); }, [](auto& r) { r.CircleStart = 270; },
         false},
        {"arc start back to 0",
         [](auto& t) {
             // The arc start box is at 0 here, and setting a spin box to the value it already
             // holds emits no change. Moving to 5 first makes 0 a real change. The stored value is
             // then 180 - 0 = 180.
             t.SetSpin("circle_box3", 5);
             t.SetSpin("circle_box3", 0);
         },
         [](auto& r) { r.CircleStart = 180; }, false},
        {"arc end", [](auto& t) { t.SetSpin("circle_box4", -359); }, [](auto& r) { r.CircleEnd = 539; },
         false},
    };
    // Every case starts from the same record and the same controls, so one case's change cannot
    // leak into the next.
    const TMyTEXT_LAYER original = editor_.Layer->State();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        editor_.Layer->State() = original;
        dialog_.ShowValues(StyleValuesOf(original));
        const int sizeChanges = editor_.SizeChanges;
        const int redraws = editor_.Redraws;

        c.Act(*this);
        TMyTEXT_LAYER expected = original;
        c.Expect(expected);
        // The whole record is compared, which proves the control wrote its own field and touched
        // nothing else.
        EXPECT_EQ(editor_.Layer->State(), expected);
        EXPECT_GT(editor_.Redraws, redraws);
        // This compares two bools, so a size-changing control must call TextSizeChanged and every
        // other control must not.
        EXPECT_EQ(editor_.SizeChanges > sizeChanges, c.ChangesSize);
    }
}

TEST_F(TextStyleDialog, ColourSwatchesApplyAConfirmedChoice) {
    // Dialogs is how many colour dialogs the click must open.
    struct Case {
        const char* Swatch;
        Qt::MouseButton Button;
        std::optional<QColor> Answer;
        int Dialogs;
        std::function<void(TMyTEXT_LAYER&)> Expect;
    };
    const QColor blue(0, 0, 255);
    // A cancelled dialog leaves the record as it was. A right click opens no dialog at all.
    const std::vector<Case> cases = {
        {"Shape12", Qt::LeftButton, blue, 1, [&](auto& r) { r.TextColor = blue.rgb(); }},
        {"Shape43", Qt::LeftButton, blue, 1, [&](auto& r) { r.ShadowColor = blue.rgb(); }},
        {"Shape1", Qt::LeftButton, blue, 1, [&](auto& r) { r.FillColor = blue.rgb(); }},
        {"Shape12", Qt::LeftButton, std::nullopt, 1, [](auto&) {}}, // cancelled
        {"Shape12", Qt::RightButton, blue, 0, [](auto&) {}},
    };
    const TMyTEXT_LAYER original = editor_.Layer->State();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Swatch) + (c.Answer ? " confirmed" : " cancelled"));
        editor_.Layer->State() = original;
        dialog_.ShowValues(StyleValuesOf(original));
        // The answerer belongs to this iteration only; its timer stops before the next case.
        TColorDialogAnswer answer;
        answer.Answer = c.Answer;

        // The click returns only after the modal dialog has been answered, so Opened is final on
        // the next line.
        QTest::mouseClick(Control<TColorSwatch>(c.Swatch), c.Button);
        EXPECT_EQ(answer.Opened, c.Dialogs);
        TMyTEXT_LAYER expected = original;
        c.Expect(expected);
        EXPECT_EQ(editor_.Layer->State(), expected);
        // After the click the controls match the record: the chosen colour after a confirm, the
        // old one after a cancel.
        EXPECT_EQ(StyleValuesOf(editor_.Layer->State()), dialog_.Values());
    }
}

TEST_F(TextStyleDialog, OutlineAndArcExcludeEachOther) {
    for (const auto& [checked, other] :
         {std::pair{"TEXTStroke", "TEXT3D"}, std::pair{"TEXT3D", "TEXTStroke"}}) {
        SCOPED_TRACE(checked);
        // The other box is ticked first, so the click below has something to untick.
        Control<QCheckBox>(other)->setChecked(true);
        Click(checked);
        EXPECT_TRUE(Control<QCheckBox>(checked)->isChecked());
        EXPECT_FALSE(Control<QCheckBox>(other)->isChecked());
        // The record follows the controls: exactly one of outline and arc is on.
        EXPECT_NE(editor_.Layer->Stroke, editor_.Layer->Circle);
        EXPECT_EQ(editor_.Layer->Stroke, QString::fromLatin1(checked) == "TEXTStroke");
    }
    // Filling the controls shows both as given.
    TTextStyleValues both = dialog_.Values();
    // ShowValues does not enforce the exclusion. Only a click on one of the boxes does.
    both.Stroke = both.Circle = true;
    dialog_.ShowValues(both);
    EXPECT_EQ(dialog_.Values(), both);
}

TEST_F(TextStyleDialog, SymbolButtonsAddToTheEndOfTheText) {
    Click("SpeedButton8");
    Click("SpeedButton1");
    Click("SpeedButton2");
    // Each button's symbol is appended in click order. Because kText ends with SECOND, all three
    // land on the second line.
    EXPECT_EQ(editor_.Text, kText + QStringLiteral("\u00A9\u00AE\u2122"));
    EXPECT_EQ(editor_.Layer->Lines, QStringList({"FIRST", QStringLiteral("SECOND\u00A9\u00AE\u2122")}));
    EXPECT_EQ(Control<QToolButton>("SpeedButton2")->toolTip(), QStringLiteral("Add Symbol"));
}

// Digits only: other characters and Backspace are dropped; Delete and pasting still work, and a
// pasted text that is no number gives size 20.
TEST_F(TextStyleDialog, SizeBoxTakesDigitsOnly) {
    // Only 4 and 5 get through; the letter, the space and the minus are dropped.
    TypeSize("4x 5-");
    EXPECT_EQ(SizeEdit()->text(), QStringLiteral("45"));
    // Backspace is dropped, so the size stays 45.
    QTest::keyClick(SizeEdit(), Qt::Key_Backspace);
    EXPECT_EQ(SizeEdit()->text(), QStringLiteral("45"));
    EXPECT_EQ(editor_.Layer->FontSize, 45);
    // Left puts the cursor between 4 and 5, and Delete then removes the 5, leaving size 4.
    QTest::keyClick(SizeEdit(), Qt::Key_Left);
    QTest::keyClick(SizeEdit(), Qt::Key_Delete);
    EXPECT_EQ(editor_.Layer->FontSize, 4);

    // A paste with Ctrl+V is not filtered, so the box can show "big". Since that is no number, the
    // size falls back to 20.
    QApplication::clipboard()->setText(QStringLiteral("big"));
    SizeEdit()->selectAll();
    QTest::keyClick(SizeEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(SizeEdit()->text(), QStringLiteral("big"));
    EXPECT_EQ(editor_.Layer->FontSize, 20);
}

// Without a selected text layer, or while the editor fills the controls, only the controls change.
TEST_F(TextStyleDialog, ChangesNothingButTheControlsWhenNotEditing) {
    for (const bool noLayer : {true, false}) {
        SCOPED_TRACE(noLayer ? "no text layer selected" : "editor updating");
        // The first pass removes the selection with updating off. The second keeps the layer
        // selected but turns updating on.
        editor_.Selected = noLayer ? nullptr : editor_.Layer.get();
        editor_.updating = !noLayer;
        const TMyTEXT_LAYER original = editor_.Layer->State();
        const int redraws = editor_.Redraws;

        Click("checkbox16");
        Click("SpeedButton7");
        TypeSize("72");
        SetSpin("circle_box3", -90);
        Click("TEXT3D");
        Click("SpeedButton8");

        EXPECT_EQ(editor_.Layer->State(), original);
        // The symbol button did not touch the editor's text either.
        EXPECT_EQ(editor_.Text, kText);
        EXPECT_EQ(editor_.Redraws, redraws);
        // The controls still took the clicks: right alignment is down and the size box reads 72.
        EXPECT_TRUE(dialog_.Values().AlignRight);
        EXPECT_EQ(dialog_.Values().FontSizeText, QStringLiteral("72"));
    }
}

TEST_F(TextStyleDialog, ShowValuesFillsTheControlsAndAppliesNothing) {
    TTextStyleValues values;
    values.Bold = values.Italic = true;
    values.AlignLeft = false;
    values.AlignCenter = true;
    values.FontName = QStringLiteral("Nowhere Sans"); // a font this machine lacks still shows
    values.FontSizeText = QStringLiteral("13");
    values.TextColor = qRgb(1, 2, 3);
    values.CharSpacing = 3;
    values.LineSpacing = -7;
    values.ScaleW = 45;
    values.ScaleH = 205;
    values.Shadow = true;
    values.ShadowOffset = -9;
    values.ShadowColor = qRgb(4, 5, 6);
    values.Stroke = true;
    values.StrokeWidth = 4;
    values.StrokeFill = true;
    values.FillColor = qRgb(7, 8, 9);
    values.CircleRadiusX = 31;
    values.CircleRadiusY = 32;
    // The arc boxes are filled as given; the mirroring about 180 happens only when values are
    // written to a layer.
    values.CircleStartBox = -33;
    values.CircleEndBox = 34;
    const TMyTEXT_LAYER original = editor_.Layer->State();

    dialog_.ShowValues(values);
    EXPECT_EQ(dialog_.Values(), values);
    EXPECT_EQ(editor_.Layer->State(), original);
    // Filling the controls neither writes to the layer nor redraws.
    EXPECT_EQ(editor_.Redraws, 0);

    // No alignment button down is shown as it is, too (a layer written by older code).
    values.AlignCenter = false;
    dialog_.ShowValues(values);
    EXPECT_EQ(dialog_.Values(), values);
}

// Cancel puts back the editor's text, the layer's lines, every style field and the controls as they
// were when the dialog was shown; OK keeps the changes, and the next showing starts from them.
TEST_F(TextStyleDialog, CancelRestoresWhatTheDialogFound) {
    const TMyTEXT_LAYER original = editor_.Layer->State();
    // A snapshot of the controls as first shown, which Cancel must bring back.
    const TTextStyleValues shown = dialog_.Values();
    dialog_.show();
    Click("checkbox16");
    Click("SpeedButton7");
    TypeSize("64");
    SetSpin("Scale_h", 300);
    Click("TEXTStroke");
    Click("TEXT3D");
    SetSpin("circle_box4", -20);
    {
        // The answerer sits in its own block, so its timer is gone before the later clicks.
        TColorDialogAnswer answer;
        answer.Answer = QColor(0, 128, 0);
        QTest::mouseClick(Control<TColorSwatch>("Shape1"), Qt::LeftButton);
    }
    Click("SpeedButton8");
    Click("SpeedButton2");
    // These assertions make sure the edits really changed the layer and its lines; otherwise the
    // restore checks below would prove nothing.
    ASSERT_NE(editor_.Layer->State(), original);
    ASSERT_NE(editor_.Layer->Lines, LinesOfText(kText));

    ClickZem("ZemButton1");
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_EQ(editor_.Text, kText);
    EXPECT_EQ(editor_.Layer->Lines, LinesOfText(kText));
    EXPECT_EQ(editor_.Layer->State(), original);
    EXPECT_EQ(dialog_.Values(), shown);
    // The restore leaves the updating flag off, so later text edits reach the lines again.
    EXPECT_FALSE(editor_.updating);

    dialog_.show();
    Click("CheckBox9");
    ClickZem("ADD_TEXT_BUTTON");
    EXPECT_FALSE(dialog_.isVisible());
    // OK keeps Italic, and the next showing takes it as the state that a later Cancel returns to.
    EXPECT_TRUE(editor_.Layer->Italic);
    dialog_.show();
    Click("CheckBox14");
    QTest::keyClick(&dialog_, Qt::Key_Escape); // closing the window cancels as well
    EXPECT_FALSE(dialog_.isVisible());
    // Escape restores the state from the start of this showing: Italic stays, and Shadow goes back
    // off.
    EXPECT_TRUE(editor_.Layer->Italic);
    EXPECT_FALSE(editor_.Layer->Shadow);
    EXPECT_FALSE(dialog_.Values().Shadow);
}

TEST_F(TextStyleDialog, CancelWithoutATextLayerOnlyCloses) {
    dialog_.show();
    Click("SpeedButton8");
    // The symbol was added while a layer was still selected.
    editor_.Selected = nullptr; // the editor lost its selection meanwhile
    Click("checkbox16");
    ClickZem("ZemButton1");
    EXPECT_FALSE(dialog_.isVisible());
    // Cancel with no layer selected restores nothing. The symbol stays in the text, and the Bold
    // click stays in the controls.
    EXPECT_EQ(editor_.Text, kText + QStringLiteral("\u00A9"));
    EXPECT_TRUE(dialog_.Values().Bold);
}

} // namespace
