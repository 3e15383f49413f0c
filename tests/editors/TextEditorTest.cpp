// The text editor on the offscreen platform with the real media engine and a clip made by ffmpeg:
// adding, moving and key-framing text layers through the window's handlers, the layer list, the
// style dialog's link, the one-time scrolling notice, the keyboard (Delete, Space, the arrows) and
// a video that cannot be opened (the shell's smoke test takes the editor's screenshot in the real
// program).
#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "EditorClip.h"
#include "PromptRecorder.h"
#include "core/ListItem.h"
#include "editors/EditorDisplay.h"
#include "editors/EditorLayerList.h"
#include "editors/TextEditor.h"
#include "editors/TextStyleDialog.h"
#include "editors/TimelineView.h"
#include "layers/MovingMark.h"
#include "layers/Rounding.h"
#include "layers/TextLayer.h"
#include "media/MediaEngine.h"
#include "media/engine/Engine.h"
#include "widgets/ZemButton.h"

namespace {

constexpr int kWaitMs = 10000;
constexpr int64_t kSecond = 1000000;

class TextEditor : public testing::Test {
protected:
    TextEditor() {
        video_.FileName = EditorClip();
        video_.Duration = 2 * kSecond;
        state_.SecondsScale = true; // columns 10..110
    }

    // `recipient`: the first row of a recipients list the program knows of.
    std::unique_ptr<TADD_TEXT_Form> Open(const QMap<QString, QString>& recipient = {}) {
        auto editor =
            std::make_unique<TADD_TEXT_Form>(TEditorSources{layers_, state_, frame_, *decoder_,
                                                            [this] { return &video_; }, [] { return false; }},
                                             folder_.path() + QLatin1Char('/'));
        editor->SetSampleRecipient(recipient);
        editor->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->Display->Picture().isNull(); }, kWaitMs));
        return editor;
    }

    TTextLayer& Text(int index) { return dynamic_cast<TTextLayer&>(*layers_[index]); }

    // A press on the timeline as the mouse makes it: the hover first chooses what it grabs.
    static void PressTimeline(TADD_TEXT_Form& editor, QPoint point, bool shift = false) {
        editor.TimeLineMouseMove(point);
        editor.TimeLineMouseDown(point, shift);
    }

    TPromptRecorder prompts_;
    QTemporaryDir folder_;
    TLayerList layers_;
    TEditorState state_;
    TFastBMP frame_;
    std::unique_ptr<TFFDecoder> decoder_ = MediaEngineInstance()->NewDecoder();
    TList_item video_;
};

TEST_F(TextEditor, AddsMovesAndKeyFramesTextLayers) {
    auto editor = Open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Text Watermark"));
    EXPECT_EQ(editor->Label12->text(), QStringLiteral("00:00:02"));
    EXPECT_FALSE(editor->ADD_KEY->isEnabled()); // nothing selected yet

    editor->ADD_TEXT_BUTTON->Click();
    editor->ADD_TEXT_BUTTON->Click();
    ASSERT_EQ(layers_.size(), 2u);
    EXPECT_EQ(state_.SelectedLayer, 0);
    EXPECT_EQ(editor->layer_list->count(), 2);
    EXPECT_EQ(editor->layer_list->currentRow(), 0);
    EXPECT_EQ(Text(0).Lines, QStringList{QStringLiteral("NEW TEXT WATERMARK")});
    EXPECT_EQ(editor->text_x->value(), Text(0).X);
    EXPECT_EQ(editor->Label5->text(), QStringLiteral("100"));

    // Drag the top layer by its middle, then along one axis with Shift.
    const TDrawnRect drawn = Text(0).DrawnRect;
    ASSERT_GT(drawn.Right, drawn.Left);
    const QPoint grip((drawn.Left + drawn.Right) / 2, (drawn.Top + drawn.Bottom) / 2);
    const double x0 = Text(0).X;
    const double y0 = Text(0).Y;
    editor->DisplayMouseMove(grip, false);
    EXPECT_EQ(editor->DisplayCursor(), Qt::SizeAllCursor);
    editor->DisplayMouseDown(grip);
    editor->DisplayMouseMove(grip + QPoint(43, 24), false);
    EXPECT_NEAR(Text(0).X, x0 + 43 / 4.26, 0.3);
    EXPECT_NEAR(Text(0).Y, y0 + 10, 0.3);
    EXPECT_EQ(editor->text_x->value(), QString::number(Text(0).X, 'f', 2).toDouble());
    const double x1 = Text(0).X;
    const double y1 = Text(0).Y;
    editor->DisplayMouseMove(grip + QPoint(43, 24), true);
    editor->DisplayMouseMove(grip + QPoint(43 + 40, 24 + 5), true);
    EXPECT_GT(Text(0).X, x1);
    EXPECT_DOUBLE_EQ(Text(0).Y, y1);
    editor->DisplayMouseUp();

    // A key at column 30 (0.4 s): one key allows neither previous nor next.
    PressTimeline(*editor, {30, 60});
    EXPECT_EQ(state_.PlayheadX, 30);
    EXPECT_EQ(editor->Label10->text(), QStringLiteral("00:00:00"));
    editor->TimeLineMouseUp();
    editor->text_x->setValue(20);
    editor->ADD_KEYClick();
    ASSERT_EQ(Text(0).KeyFrames.size(), 1u);
    EXPECT_EQ(Text(0).KeyFrames[0]->KeyTime, 400000);
    EXPECT_FALSE(editor->ADD_KEY->isEnabled());
    EXPECT_TRUE(editor->DEL_KEY->isEnabled());
    EXPECT_FALSE(editor->PRV_KEY->isEnabled());
    EXPECT_FALSE(editor->NEXT_KEY->isEnabled());

    // A second key at column 80 (1.4 s) with another place; the preview follows the keys.
    PressTimeline(*editor, {80, 60});
    editor->TimeLineMouseUp();
    EXPECT_TRUE(editor->ADD_KEY->isEnabled());
    editor->text_x->setValue(60);
    editor->ADD_KEYClick();
    ASSERT_EQ(Text(0).KeyFrames.size(), 2u);
    EXPECT_TRUE(editor->PRV_KEY->isEnabled());
    EXPECT_FALSE(editor->NEXT_KEY->isEnabled());
    editor->PRV_KEYClick();
    EXPECT_EQ(state_.PlayheadX, 30);
    EXPECT_TRUE(editor->NEXT_KEY->isEnabled());
    EXPECT_EQ(editor->text_x->value(), 20); // the key's values are shown
    EXPECT_EQ(Text(0).X, 20);               // and drawn

    // Shift-dragging the key leaves it and adds a copy where the mouse lets go.
    PressTimeline(*editor, {30, 46}, true);
    editor->TimeLineMouseMove({50, 46});
    editor->TimeLineMouseUp();
    ASSERT_EQ(Text(0).KeyFrames.size(), 3u);
    EXPECT_EQ(Text(0).KeyFrames[0]->KeyTime, 400000);
    EXPECT_EQ(Text(0).KeyFrames[1]->KeyTime, 800000);
    EXPECT_EQ(Text(0).KeyFrames[1]->X, 20);
    EXPECT_EQ(Text(0).SelectedKey, 1);
    editor->DEL_KEYClick();
    ASSERT_EQ(Text(0).KeyFrames.size(), 2u);
    EXPECT_EQ(Text(0).KeyFrames[1]->KeyTime, 1'400'000);

    // The layer's row: its eye, strictly inside its area; the other layer below keeps its own.
    editor->layer_listMouseDown({8, 20}, Qt::LeftButton);
    editor->layer_listMouseDown({20, 10}, Qt::LeftButton);
    EXPECT_TRUE(layers_[0]->Visible);
    editor->layer_listMouseDown({20, 20}, Qt::LeftButton);
    EXPECT_FALSE(layers_[0]->Visible);
    EXPECT_TRUE(layers_[1]->Visible);
    editor->layer_listMouseDown({20, 20}, Qt::LeftButton);

    // Delete both layers: nothing is selected and the key commands go away.
    editor->SpeedButton2Click();
    editor->SpeedButton2Click();
    EXPECT_TRUE(layers_.empty());
    EXPECT_EQ(state_.SelectedLayer, -1);
    EXPECT_TRUE(editor->layer_list->isHidden());
    EXPECT_FALSE(editor->ADD_KEY->isEnabled());
}

// What tripped a new user: the scale, the opacity label, the boxes after a seek, and a drag
// between keys that changed the boxes but neither the picture nor the keys.
TEST_F(TextEditor, ADragBetweenKeysMovesTheLayerAndKeysItAtThePlayhead) {
    state_.SecondsScale = false;
    auto editor = Open();
    EXPECT_TRUE(state_.SecondsScale); // a two-second clip opens on seconds
    EXPECT_FALSE(editor->SEC_button->isHidden());
    EXPECT_EQ(editor->Label5->text(), QStringLiteral("100")); // the knob stands at full opacity

    editor->ADD_TEXT_BUTTON->Click();
    for (const auto& [column, x] : {std::pair{30, 20}, std::pair{80, 60}}) { // 0.4 s and 1.4 s
        PressTimeline(*editor, {column, 60});
        editor->TimeLineMouseUp();
        editor->text_x->setValue(x);
        editor->ADD_KEYClick();
    }
    ASSERT_EQ(Text(0).KeyFrames.size(), 2u);

    // Halfway between the keys the box shows where the layer is drawn there.
    PressTimeline(*editor, {55, 60});
    editor->TimeLineMouseUp();
    EXPECT_DOUBLE_EQ(Text(0).X, 40);
    EXPECT_EQ(editor->text_x->value(), 40);
    EXPECT_TRUE(editor->ADD_KEY->isEnabled());

    const TDrawnRect before = Text(0).DrawnRect;
    const QPoint grip((before.Left + before.Right) / 2, (before.Top + before.Bottom) / 2);
    editor->DisplayMouseMove(grip, false);
    editor->DisplayMouseDown(grip);
    editor->DisplayMouseMove(grip + QPoint(43, 0), false);
    editor->DisplayMouseUp();
    EXPECT_NEAR(Text(0).DrawnRect.Left, before.Left + 43, 1); // the picture follows the mouse
    ASSERT_EQ(Text(0).KeyFrames.size(), 3u);
    EXPECT_EQ(Text(0).KeyFrames[1]->KeyTime, 900000);
    EXPECT_FALSE(editor->ADD_KEY->isEnabled()); // the new key stands on the playhead
    EXPECT_TRUE(editor->DEL_KEY->isEnabled());

    // Away and back again: the new place is kept.
    const double moved = Text(0).X;
    EXPECT_NEAR(moved, 40 + 43 / 4.26, 0.3);
    PressTimeline(*editor, {30, 60});
    editor->TimeLineMouseUp();
    EXPECT_EQ(editor->text_x->value(), 20);
    PressTimeline(*editor, {55, 60});
    editor->TimeLineMouseUp();
    EXPECT_DOUBLE_EQ(Text(0).X, moved);
    EXPECT_EQ(editor->text_x->value(), QString::number(moved, 'f', 2).toDouble());
    EXPECT_NEAR(Text(0).DrawnRect.Left, before.Left + 43, 1);
}

TEST_F(TextEditor, TheStyleDialogFollowsTheSelectedLayerAndCancelPutsItBack) {
    auto editor = Open();
    editor->ADD_TEXT_BUTTON->Click();
    Text(0).ScaleW = 250;
    editor->ADD_TEXT_BUTTON->Click(); // made from what the dialog shows: the default scale
    EXPECT_EQ(Text(0).ScaleW, 100);
    editor->layer_list->setCurrentRow(1);
    EXPECT_EQ(editor->StyleDialog().Values().ScaleW, 250);

    TTEXT_setup_Form& style = editor->StyleDialog();
    style.show();
    auto* scale = style.findChild<QSpinBox*>(QStringLiteral("Scale_w"));
    ASSERT_NE(scale, nullptr);
    scale->setValue(300);
    EXPECT_EQ(Text(1).ScaleW, 300);
    style.reject();
    EXPECT_EQ(Text(1).ScaleW, 250);
}

TEST_F(TextEditor, EditsTheTextLayersOwnFields) {
    auto editor = Open();
    editor->ADD_TEXT_BUTTON->Click();
    editor->Memo1->setPlainText(QStringLiteral("one\ntwo"));
    EXPECT_EQ(Text(0).Lines, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    editor->Memo1->clear();
    EXPECT_EQ(Text(0).Lines, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));

    editor->TITLE_box->setCurrentIndex(1);
    editor->TileGapKnobMoved(711);
    editor->bsSkinSpinEdit1->setValue(300);
    editor->SCROLL_HVBox->setCurrentIndex(1);
    editor->checkbox2->click();
    EXPECT_EQ(Text(0).Tiled, 1);
    EXPECT_EQ(Text(0).TileGap, 100);
    EXPECT_EQ(editor->Label9->text(), QStringLiteral("100"));
    EXPECT_EQ(Text(0).ScrollWindow, 300);
    EXPECT_EQ(Text(0).ScrollDirection, 1);
    EXPECT_TRUE(Text(0).FadeOut);
    EXPECT_FALSE(Text(0).FadeIn);

    // The scrolling notice is shown once per installation.
    editor->CheckBox14->click();
    editor->CheckBox14->click();
    editor->CheckBox14->click();
    EXPECT_TRUE(Text(0).Scrolling);
    EXPECT_EQ(prompts_.Messages.size(), 1);
    EXPECT_TRUE(prompts_.Messages.value(0).startsWith(QStringLiteral("After activated the \"Scrolling\"")));
    QSettings ini(folder_.filePath(QStringLiteral("Setup.ini")), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Setup/ScrollTip")).toString(), QStringLiteral("1"));

    // Auto size ties the size to the 426-pixel-wide video.
    Text(0).FontSize = 213;
    editor->AutoSizeCheck->click();
    EXPECT_TRUE(Text(0).AutoSize);
    EXPECT_DOUBLE_EQ(Text(0).AutoFontRatio, 0.5);

    // Presets place the block from its last draw.
    editor->TITLE_box->setCurrentIndex(0);
    editor->PresetClick(1);
    EXPECT_EQ(Text(0).X, 25); // half the size, 106.5 pixels, is 25 % of the width
    EXPECT_EQ(editor->text_x->value(), 25);
}

// --- the keyboard, as the window system delivers it: to the focused control of the active window

class TextEditorKeys : public TextEditor {
protected:
    std::unique_ptr<TADD_TEXT_Form> OpenActive() {
        auto editor = Open();
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        return editor;
    }

    static void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        target->setFocus();
        QTest::keyClick(target, key, modifiers);
    }

    // Where the layer's position falls on the frame, in pixels.
    QPoint Pixels(const TTextLayer& layer) const {
        return {static_cast<int>(RoundHalfEven(frame_.Width() * layer.X / 100)),
                static_cast<int>(RoundHalfEven(frame_.Height() * layer.Y / 100))};
    }
};

TEST_F(TextEditorKeys, DeleteOnTheListOrTheDisplayRemovesTheSelectedLayer) {
    auto editor = OpenActive();
    for (QWidget* focus :
         {static_cast<QWidget*>(editor->layer_list), static_cast<QWidget*>(editor->Display)}) {
        editor->ADD_TEXT_BUTTON->Click();
        editor->ADD_TEXT_BUTTON->Click();
        editor->layer_list->setCurrentRow(1);
        const TLayer* chosen = layers_[1].get();
        const size_t before = layers_.size();
        Press(focus, Qt::Key_Delete);
        ASSERT_EQ(layers_.size(), before - 1) << focus->objectName().toStdString();
        EXPECT_TRUE(std::none_of(layers_.begin(), layers_.end(), [&](const auto& layer) {
            return layer.get() == chosen;
        })) << focus->objectName().toStdString();
    }
    // In the text box Delete edits the text.
    const size_t count = layers_.size();
    editor->Memo1->setPlainText(QStringLiteral("ab"));
    Press(editor->Memo1, Qt::Key_Delete);
    EXPECT_EQ(layers_.size(), count);
    EXPECT_EQ(editor->Memo1->toPlainText().size(), 1);
}

TEST_F(TextEditorKeys, SpacePlaysAndPausesUnlessTheFocusedControlUsesIt) {
    auto editor = OpenActive();
    editor->ADD_TEXT_BUTTON->Click();
    const struct {
        const char* What;
        QWidget* Focus;
        bool Plays;
    } cases[] = {{"layer list", editor->layer_list, true},
                 {"display", editor->Display, true},
                 {"text box", editor->Memo1, false},
                 {"check box", editor->CheckBox3, false}};
    for (const auto& c : cases) {
        const QString text = editor->Memo1->toPlainText();
        const bool checked = editor->CheckBox3->isChecked();
        Press(c.Focus, Qt::Key_Space);
        EXPECT_EQ(editor->Playing(), c.Plays) << c.What;
        Press(c.Focus, Qt::Key_Space);
        EXPECT_FALSE(editor->Playing()) << c.What;
        // The controls that keep Space used it twice.
        EXPECT_EQ(editor->Memo1->toPlainText().size(), text.size() + (c.Focus == editor->Memo1 ? 2 : 0))
            << c.What;
        EXPECT_EQ(editor->CheckBox3->isChecked(), checked) << c.What; // toggled twice
    }
}

// A nudge is a drag by the step: the place, the boxes, the picture and the key under the playhead
// move alike.
TEST_F(TextEditorKeys, ArrowsOnTheDisplayNudgeTheSelectedLayer) {
    auto editor = OpenActive();
    editor->ADD_TEXT_BUTTON->Click();
    PressTimeline(*editor, {30, 60});
    editor->TimeLineMouseUp();
    editor->ADD_KEYClick();
    ASSERT_EQ(Text(0).KeyFrames.size(), 1u);
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        QPoint Step;
    } presses[] = {{Qt::Key_Right, Qt::NoModifier, {1, 0}},
                   {Qt::Key_Down, Qt::NoModifier, {0, 1}},
                   {Qt::Key_Left, Qt::ShiftModifier, {-10, 0}},
                   {Qt::Key_Up, Qt::ShiftModifier, {0, -10}}};
    for (const auto& press : presses) {
        const QPoint place = Pixels(Text(0));
        const TDrawnRect drawn = Text(0).DrawnRect;
        Press(editor->Display, press.Key, press.Modifiers);
        EXPECT_EQ(Pixels(Text(0)) - place, press.Step) << press.Key;
        EXPECT_EQ(QPoint(Text(0).DrawnRect.Left - drawn.Left, Text(0).DrawnRect.Top - drawn.Top), press.Step)
            << press.Key;
        EXPECT_EQ(editor->text_x->value(), QString::number(Text(0).X, 'f', 2).toDouble()) << press.Key;
        EXPECT_EQ(editor->text_y->value(), QString::number(Text(0).Y, 'f', 2).toDouble()) << press.Key;
        EXPECT_DOUBLE_EQ(Text(0).KeyFrames[0]->X, Text(0).X) << press.Key;
        EXPECT_DOUBLE_EQ(Text(0).KeyFrames[0]->Y, Text(0).Y) << press.Key;
    }
}

TEST_F(TextEditor, AVideoThatCannotBeOpenedClosesTheEditor) {
    video_.FileName = folder_.filePath(QStringLiteral("missing.mp4"));
    auto editor = std::make_unique<TADD_TEXT_Form>(
        TEditorSources{layers_, state_, frame_, *decoder_, [this] { return &video_; }, [] { return false; }},
        folder_.path() + QLatin1Char('/'));
    editor->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }, kWaitMs));
    EXPECT_EQ(prompts_.Messages, QStringList{QStringLiteral("Open File Error!")});
}

TEST_F(TextEditor, AnUnknownDurationGivesAnEmptyTimeline) {
    video_.Duration = -1;
    auto editor = Open();
    editor->ADD_TEXT_BUTTON->Click();
    EXPECT_EQ(state_.VideoDuration, 0);
    EXPECT_TRUE(editor->TimeLine->Empty());
    EXPECT_FALSE(editor->ADD_KEY->isEnabled());
    PressTimeline(*editor, {30, 60});
    editor->TimeLineMouseUp();
    EXPECT_EQ(state_.PlayheadX, 10);
    editor->ADD_KEYClick();
    EXPECT_TRUE(Text(0).KeyFrames.empty());
    editor->SeekKnobMoved(200); // no division either
    editor->Play_ButtonClick();
    editor->PLAY_TimerTimer();
    EXPECT_EQ(editor->JD_Button->x(), 27);
}

// The field menu puts a field where the cursor is, in place of a selection, and offers the
// recipients list's own columns; the preview fills the fields with the video's and the first
// recipient's values (plain samples without a list).
TEST_F(TextEditor, TheFieldMenuInsertsAtTheCursorAndThePreviewFillsTheFields) {
    video_.FrameRateText = QStringLiteral("10");
    auto editor = Open();
    editor->ADD_TEXT_BUTTON->Click();
    ASSERT_EQ(layers_.size(), 1u);
    ASSERT_NE(Text(0).FieldValues, nullptr);
    EXPECT_EQ(Text(0).FieldValues->Fixed.value("file"), QStringLiteral("bars.mp4"));
    EXPECT_EQ(Text(0).FieldValues->Fixed.value("recipient"), QStringLiteral("Recipient Name"));
    EXPECT_EQ(Text(0).FieldValues->Fixed.value("id"), QStringLiteral("0001"));
    EXPECT_DOUBLE_EQ(Text(0).FieldValues->FramesPerSecond, 10);

    editor->Memo1->setPlainText(QStringLiteral("AB"));
    QTextCursor cursor = editor->Memo1->textCursor();
    cursor.setPosition(1);
    editor->Memo1->setTextCursor(cursor);
    editor->InsertField(QStringLiteral("recipient"));
    EXPECT_EQ(editor->Memo1->toPlainText(), QStringLiteral("A{recipient}B"));
    EXPECT_EQ(Text(0).Lines, QStringList{QStringLiteral("A{recipient}B")});
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor); // "A" selected
    editor->Memo1->setTextCursor(cursor);
    QList<QAction*> actions = editor->FieldButton->menu()->actions();
    const auto id = std::find_if(actions.begin(), actions.end(),
                                 [](QAction* action) { return action->text() == QStringLiteral("{id}"); });
    ASSERT_NE(id, actions.end());
    (*id)->trigger();
    EXPECT_EQ(editor->Memo1->toPlainText(), QStringLiteral("{id}{recipient}B"));
    editor.reset();

    layers_.clear();
    editor = Open({{QStringLiteral("recipient"), QStringLiteral("Zoë")},
                   {QStringLiteral("id"), QStringLiteral("A7")},
                   {QStringLiteral("company"), QStringLiteral("ACME")},
                   {QStringLiteral("odd}name"), QStringLiteral("x")}});
    editor->ADD_TEXT_BUTTON->Click();
    ASSERT_NE(Text(0).FieldValues, nullptr);
    EXPECT_EQ(Text(0).FieldValues->Fixed.value("recipient"), QStringLiteral("Zoë"));
    EXPECT_EQ(Text(0).FieldValues->Fixed.value("company"), QStringLiteral("ACME"));
    EXPECT_FALSE(Text(0).FieldValues->Fixed.contains("email")); // the list has no such column
    emit editor->FieldButton->menu()->aboutToShow();
    QStringList offered;
    for (QAction* action : editor->FieldButton->menu()->actions()) {
        offered << action->text();
    }
    EXPECT_EQ(offered, (QStringList{"{file}", "{date}", "{time}", "{timecode}", "{frame}", "{recipient}",
                                    "{email}", "{id}", "{company}"}));
}

// The preset becomes the layer's key frames on the selected video; switching it off takes them
// away; a layer too large to move is refused with a message and left as it was.
TEST_F(TextEditor, TheMovingMarkWritesKeyFramesFromItsPreset) {
    auto editor = Open();
    editor->ADD_TEXT_BUTTON->Click();
    ASSERT_TRUE(editor->ApplyMovingMark({true, 1, 80, QStringLiteral("seed")}));
    EXPECT_TRUE(Text(0).MovingMark.On);
    ASSERT_EQ(Text(0).KeyFrames.size(), 8u); // two places of a second in a two-second clip
    EXPECT_EQ(Text(0).KeyFrames[1]->Opacity, 204);
    EXPECT_NE(Text(0).KeyFrames[0]->X, Text(0).KeyFrames[4]->X);

    ASSERT_TRUE(editor->ApplyMovingMark({false, 1, 80, QStringLiteral("seed")}));
    EXPECT_TRUE(Text(0).KeyFrames.empty());

    Text(0).Tiled = 1;
    EXPECT_FALSE(editor->ApplyMovingMark({true, 1, 80, QStringLiteral("seed")}));
    EXPECT_FALSE(Text(0).MovingMark.On);
    EXPECT_TRUE(Text(0).KeyFrames.empty());
    ASSERT_EQ(prompts_.Messages.size(), 1);
    EXPECT_TRUE(prompts_.Messages[0].contains(QStringLiteral("too large")));
}

} // namespace
