// Undo and redo in an editor window: a drag on the display is one step, and Ctrl+Z, Ctrl+Shift+Z
// and Ctrl+Y step through the program's history with the layer list and the boxes following.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "EditorClip.h"
#include "PromptRecorder.h"
#include "core/ListItem.h"
#include "editors/EditorDisplay.h"
#include "editors/EditorLayerList.h"
#include "editors/TextEditor.h"
#include "layers/MovingMark.h"
#include "layers/TextLayer.h"
#include "media/MediaEngine.h"
#include "media/engine/Engine.h"
#include "pipeline/LayerHistory.h"
#include "widgets/ZemButton.h"

namespace {

// Milliseconds to wait for the window to become active and for the display's first picture.
constexpr int kWaitMs = 10000;
constexpr int64_t kSecond = 1000000;

// A text editor over a short clip, wired to the program's history as start-up wires it.
class EditorUndo : public testing::Test {
protected:
    // The window has to be active for the QTest::keyClick shortcuts to reach it, and the display
    // must hold a picture before each test starts; a failed ASSERT here stops the test before its
    // body runs.
    void SetUp() override {
        video.FileName = EditorClip();
        video.Duration = 2 * kSecond;
        editor.SetHistory(&history);
        editor.show();
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.Display->Picture().isNull(); }, kWaitMs));
    }
    void TearDown() override { editor.close(); }

    TPromptRecorder prompts;
    QTemporaryDir folder;
    TLayerList layers;
    TEffectSettings effects;
    TEditorState state;
    TFastBMP frame;
    std::unique_ptr<TFFDecoder> decoder = MediaEngineInstance()->NewDecoder();
    TList_item video;
    // Members are built in declaration order, so layers, effects and state exist before the
    // history that takes them, and every source exists before the editor.
    TLayerHistory history{layers, effects, state};
    // The editor's clip lookup returns the fixture's video item; the second source always answers
    // false.
    TADD_TEXT_Form editor{
        TEditorSources{layers, state, frame, *decoder, [this] { return &video; }, [] { return false; }},
        folder.path() + QLatin1Char('/')};
};

TEST_F(EditorUndo, CtrlZUndoesADragAsOneStep) {
    editor.ADD_TEXT_BUTTON->Click();
    ASSERT_EQ(layers.size(), 1u);
    auto& text = dynamic_cast<TTextLayer&>(*layers[0]);
    const double x0 = text.X;
    const double y0 = text.Y;
    const TDrawnRect drawn = text.DrawnRect;
    // Pressing at the centre of the rectangle the layer was drawn in makes the press land on the
    // layer.
    const QPoint grip((drawn.Left + drawn.Right) / 2, (drawn.Top + drawn.Bottom) / 2);
    editor.DisplayMouseMove(grip, false);
    editor.DisplayMouseDown(grip);
    // Five moves of (10, 5) each end 50 right and 25 down from the press, yet they must make a
    // single history entry.
    for (int step = 1; step <= 5; ++step) {
        editor.DisplayMouseMove(grip + QPoint(10 * step, 5 * step), false);
    }
    editor.DisplayMouseUp();
    const double x1 = text.X;
    ASSERT_GT(x1, x0);
    // One entry for adding the layer and one for the whole drag.
    EXPECT_EQ(history.Stack().count(), 2); // added, moved
    EXPECT_EQ(history.Stack().undoText(), QStringLiteral("Move layer"));

    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(layers.size(), 1u);
    const auto& undone = dynamic_cast<TTextLayer&>(*layers[0]);
    EXPECT_DOUBLE_EQ(undone.X, x0);
    EXPECT_DOUBLE_EQ(undone.Y, y0);
    // The box holds two decimals, so x0 is rounded the same way before comparing.
    EXPECT_EQ(editor.PositionX->value(), QString::number(x0, 'f', 2).toDouble());
    EXPECT_EQ(state.SelectedLayer, 0);
    EXPECT_EQ(editor.layer_list->currentRow(), 0);

    // Ctrl+Shift+Z redoes the move.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_DOUBLE_EQ(dynamic_cast<TTextLayer&>(*layers[0]).X, x1);

    // The first undo takes the move back, the second the layer itself; Ctrl+Y then redoes only the
    // add.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(layers.empty());
    EXPECT_EQ(editor.layer_list->count(), 0);
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(layers.size(), 1u);
    EXPECT_EQ(editor.layer_list->count(), 1);
}

// Arrow keys on the display move the layer as a drag does, so Ctrl+Z takes a nudge back.
TEST_F(EditorUndo, CtrlZUndoesAnArrowNudge) {
    editor.ADD_TEXT_BUTTON->Click();
    ASSERT_EQ(layers.size(), 1u);
    const double x0 = dynamic_cast<TTextLayer&>(*layers[0]).X;
    editor.Display->setFocus();
    // Shift+Right goes to the focused display, not the window.
    QTest::keyClick(editor.Display, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_GT(dynamic_cast<TTextLayer&>(*layers[0]).X, x0);
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_DOUBLE_EQ(dynamic_cast<TTextLayer&>(*layers[0]).X, x0);
}

// Switching the moving mark on is one step: Ctrl+Z takes its key frames and preset back.
TEST_F(EditorUndo, CtrlZTakesTheMovingMarkBack) {
    editor.ADD_TEXT_BUTTON->Click();
    // Switching the mark on writes key frames and the preset as one undo step.
    ASSERT_TRUE(editor.ApplyMovingMark({true, 1, 60, QStringLiteral("s")}));
    ASSERT_FALSE(dynamic_cast<TTextLayer&>(*layers[0]).KeyFrames.empty());
    EXPECT_EQ(history.Stack().undoText(), QStringLiteral("Moving mark"));
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_TRUE(dynamic_cast<TTextLayer&>(*layers[0]).KeyFrames.empty());
    EXPECT_FALSE(layers[0]->MovingMark.On);
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    // Redo brings back the eight key frames this preset makes along with the preset itself.
    EXPECT_EQ(dynamic_cast<TTextLayer&>(*layers[0]).KeyFrames.size(), 8u);
    EXPECT_EQ(layers[0]->MovingMark, (TMovingMarkPreset{true, 1, 60, QStringLiteral("s")}));
}

} // namespace
