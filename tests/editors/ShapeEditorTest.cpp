// The shape editor on the offscreen platform with the real media engine and a clip made by
// ffmpeg: drawing every kind with mouse events on the display and finding it in the preview,
// finishing with Escape, the one-time instructions, the option controls, a drag at a key frame
// and closing with a shape still being drawn.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "GeneratedMedia.h"
#include "PromptRecorder.h"
#include "core/ListItem.h"
#include "editors/EditorDisplay.h"
#include "editors/EditorLayerList.h"
#include "editors/ShapeEditor.h"
#include "layers/SignLayer.h"
#include "media/MediaEngine.h"
#include "media/engine/Engine.h"
#include "widgets/ColorSwatch.h"
#include "widgets/ZemButton.h"

namespace {

constexpr int kWaitMs = 10000;
constexpr int64_t kSecond = 1000000;
constexpr QRgb kInk = qRgb(10, 250, 20); // a stroke colour the test picture does not have

// Two seconds at 10 pictures a second, 426 × 240: an odd width, letterboxed on the display.
QString Clip() {
    return GeneratedMedia(
        QStringLiteral("lumetra-editor-clips-" LUMETRA_FIXTURE_TAG), QStringLiteral("bars.mp4"),
        {"-f", "lavfi", "-i", "testsrc=size=426x240:rate=10:duration=2", "-c:v", "mpeg4", "-q:v", "2"});
}

bool IsInk(const QImage& picture, QPoint at) {
    const QRgb pixel = picture.pixel(at);
    return qRed(pixel) == qRed(kInk) && qGreen(pixel) == qGreen(kInk) && qBlue(pixel) == qBlue(kInk);
}

bool HasInk(const QImage& picture, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (IsInk(picture, {x, y})) {
                return true;
            }
        }
    }
    return false;
}

class ShapeEditor : public testing::Test {
protected:
    ShapeEditor() {
        video_.FileName = Clip();
        video_.Duration = 2 * kSecond;
        state_.SecondsScale = true; // columns 10..110
    }

    std::unique_ptr<TADD_SIGN_FORM> Open() {
        auto editor = std::make_unique<TADD_SIGN_FORM>(TEditorSources{
            layers_, state_, frame_, *decoder_, [this] { return &video_; }, [] { return false; }});
        editor->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->Display->Picture().isNull(); }, kWaitMs));
        editor->DRAW_COLOR->SetColor(kInk);
        editor->LINE_WIDTH->setValue(5);
        return editor;
    }

    TSignLayer& Shape(int index) { return dynamic_cast<TSignLayer&>(*layers_[index]); }

    // The mouse as a user moves it, in frame pixels turned into the display's own.
    static QPoint OnDisplay(TADD_SIGN_FORM& editor, QPoint framePoint) {
        return editor.Display->Mapping().ToDisplay(QPointF(framePoint)).toPoint();
    }
    static void Click(TADD_SIGN_FORM& editor, QPoint framePoint, Qt::MouseButton button = Qt::LeftButton) {
        const QPoint at = OnDisplay(editor, framePoint);
        QTest::mouseMove(editor.Display, at);
        QTest::mousePress(editor.Display, button, {}, at);
        QTest::mouseRelease(editor.Display, button, {}, at);
    }

    TPromptRecorder prompts_;
    TLayerList layers_;
    TEditorState state_;
    TFastBMP frame_;
    std::unique_ptr<TFFDecoder> decoder_ = MediaEngineInstance()->NewDecoder();
    TList_item video_;
};

} // namespace

TEST_F(ShapeEditor, DrawsEveryKindWithTheMouseIntoThePreview) {
    auto editor = Open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Shape"));
    EXPECT_TRUE(editor->sign_x->isHidden());
    struct Case {
        const char* what;
        QRadioButton* radio;
        std::vector<QPoint> clicks;
        bool rightClick;
        QRect outline; // frame pixels the stroke crosses, away from the point handles
    };
    const Case cases[] = {
        {"polyline", editor->line_radio, {{40, 40}, {140, 40}, {140, 90}}, true, {90, 40, 1, 1}},
        {"curve", editor->BZ_RADIO, {{40, 120}, {90, 170}, {140, 120}}, true, {110, 130, 1, 45}},
        {"rectangle", editor->R_RADIO, {{200, 40}, {300, 100}}, false, {250, 40, 1, 1}},
        {"ellipse", editor->CIR_RADIO, {{200, 130}, {300, 210}}, false, {200, 170, 1, 1}},
    };
    for (const Case& c : cases) {
        c.radio->click();
        EXPECT_FALSE(HasInk(editor->Display->Picture(), c.outline)) << c.what;
        editor->ADD_Sign_BUTTON->Click();
        EXPECT_EQ(editor->SignCursor(), Qt::CrossCursor) << c.what;
        EXPECT_TRUE(Shape(0).Drawing) << c.what;
        for (QPoint point : c.clicks) {
            Click(*editor, point);
        }
        if (c.rightClick) {
            Click(*editor, c.clicks.back() + QPoint(30, 30), Qt::RightButton);
        }
        EXPECT_FALSE(Shape(0).Drawing) << c.what;
        EXPECT_EQ(Shape(0).Points.size(), c.clicks.size()) << c.what;
        EXPECT_TRUE(Shape(0).Editing) << c.what; // finished and selected: its handles show
        EXPECT_EQ(editor->SignCursor(), Qt::ArrowCursor) << c.what;
        EXPECT_TRUE(HasInk(editor->Display->Picture(), c.outline)) << c.what;
    }
    EXPECT_EQ(layers_.size(), 4u);
    EXPECT_EQ(editor->layer_list->count(), 4);

    // Picking the polyline by its outline loads its kind into the controls.
    const QPoint polyline = OnDisplay(*editor, {90, 44});
    QTest::mouseMove(editor->Display, polyline);
    EXPECT_EQ(editor->SignCursor(), Qt::SizeAllCursor);
    QTest::mousePress(editor->Display, Qt::LeftButton, {}, polyline);
    EXPECT_EQ(state_.SelectedLayer, 3);
    EXPECT_EQ(editor->layer_list->currentRow(), 3);
    EXPECT_TRUE(editor->line_radio->isChecked());
    EXPECT_TRUE(editor->line_close->isEnabled());
    EXPECT_FALSE(editor->R_FILL->isEnabled());
    EXPECT_TRUE(Shape(3).Editing);
    EXPECT_FALSE(Shape(0).Editing);
    // … and dragging it moves it.
    QTest::mouseMove(editor->Display, OnDisplay(*editor, {90, 64}));
    QTest::mouseRelease(editor->Display, Qt::LeftButton, {}, OnDisplay(*editor, {90, 64}));
    EXPECT_TRUE(IsInk(editor->Display->Picture(), {90, 60}));
    EXPECT_FALSE(IsInk(editor->Display->Picture(), {90, 40}));
}

TEST_F(ShapeEditor, EscapeFinishesAPolylineAndTheInstructionsShowOnce) {
    auto editor = Open();
    editor->ADD_Sign_BUTTON->Click();
    editor->SIGN_DISPLAYMouseMove({10, 10}, false);
    ASSERT_EQ(editor->Display->Note().size(), 4);
    EXPECT_EQ(editor->Display->Note()[2].Text, QStringLiteral("1: Left click to start creating a shape."));
    EXPECT_EQ(editor->Display->Note()[2].At, QPoint(100, 160));

    for (QPoint point : {QPoint(200, 54), QPoint(64, 150), QPoint(300, 120)}) {
        editor->SIGN_DISPLAYMouseMove(point, false);
        editor->SIGN_DISPLAYMouseDown(point, Qt::LeftButton);
        editor->SIGN_DISPLAYMouseUp();
    }
    EXPECT_TRUE(editor->Display->Note().isEmpty()); // the next picture removed them
    editor->SIGN_DISPLAYMouseMove({320, 200}, false);
    EXPECT_EQ(Shape(0).Points.size(), 4u); // three and the one following the mouse
    EXPECT_TRUE(editor->FormKeyPress(Qt::Key_Escape));
    EXPECT_FALSE(editor->FormKeyPress(Qt::Key_Escape)); // nothing left to finish
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state_.Dragging; }, kWaitMs));
    ASSERT_EQ(Shape(0).Points.size(), 3u);
    EXPECT_DOUBLE_EQ(Shape(0).X, 64.0 / 426 * 100);
    EXPECT_DOUBLE_EQ(Shape(0).Y, 54.0 / 240 * 100);
    EXPECT_DOUBLE_EQ(editor->sign_x->value(), QString::number(Shape(0).X, 'f', 2).toDouble());

    editor->ADD_Sign_BUTTON->Click();
    editor->SIGN_DISPLAYMouseMove({10, 10}, false);
    EXPECT_TRUE(editor->Display->Note().isEmpty()); // once per run
}

TEST_F(ShapeEditor, OptionControlsWriteTheSelectedShape) {
    auto editor = Open();
    editor->ADD_Sign_BUTTON->Click();
    editor->line_arrow->click();
    EXPECT_TRUE(Shape(0).Arrow);
    EXPECT_FALSE(editor->line_fill->isEnabled());
    editor->line_close->click();
    EXPECT_TRUE(Shape(0).Closed);
    EXPECT_FALSE(Shape(0).Arrow); // closed or arrow, never both
    EXPECT_FALSE(editor->line_arrow->isChecked());
    EXPECT_TRUE(editor->line_fill->isEnabled());
    EXPECT_FALSE(editor->line_arrow_size->isEnabled());
    editor->line_fill->click();
    editor->LINE_WIDTH->setValue(12);
    emit editor->line_color->ColorChosen(qRgb(1, 2, 3));
    emit editor->DRAW_COLOR->ColorChosen(qRgb(4, 5, 6));
    EXPECT_TRUE(Shape(0).Filled);
    EXPECT_EQ(Shape(0).LineWidth, 12);
    EXPECT_EQ(Shape(0).FillColor, qRgb(1, 2, 3));
    EXPECT_EQ(Shape(0).LineColor, qRgb(4, 5, 6));

    // A radio enables its own group only.
    editor->BZ_RADIO->click();
    EXPECT_TRUE(editor->curve_arrow->isEnabled());
    EXPECT_FALSE(editor->line_close->isEnabled());
    EXPECT_FALSE(editor->CIR_FILL->isEnabled());

    // Closing with the shape unfinished discards it (it has no points); the others let go.
    editor->reject();
    EXPECT_TRUE(layers_.empty());
}

TEST_F(ShapeEditor, ClosingLetsEveryShapeGoAndADragAtAKeyShowsThere) {
    auto editor = Open();
    editor->R_RADIO->click();
    editor->ADD_Sign_BUTTON->Click();
    Click(*editor, {100, 100});
    Click(*editor, {200, 150});
    ASSERT_TRUE(Shape(0).Editing);

    // A key at column 30 (0.4 s); the drag there moves the key's points and shows them.
    editor->TimeLineMouseMove({30, 60});
    editor->TimeLineMouseDown({30, 60}, false);
    editor->TimeLineMouseUp();
    editor->ADD_KEYClick();
    ASSERT_EQ(Shape(0).SelectedKey, 0);
    editor->SIGN_DISPLAYMouseMove({150, 100}, false);
    editor->SIGN_DISPLAYMouseDown({150, 100}, Qt::LeftButton);
    editor->SIGN_DISPLAYMouseMove({150, 120}, false);
    editor->SIGN_DISPLAYMouseUp();
    EXPECT_EQ(Shape(0).KeyFrames[0]->Points[0].Y, 120 * 65536);
    EXPECT_TRUE(IsInk(editor->Display->Picture(), {150, 120}));
    EXPECT_FALSE(IsInk(editor->Display->Picture(), {150, 100}));

    editor->reject();
    EXPECT_FALSE(Shape(0).Editing);
    EXPECT_EQ(Shape(0).SelectedPoint, -1);
}

TEST_F(ShapeEditor, AddingAKeyWhileDrawingFinishesTheShapeFirst) {
    auto editor = Open();
    editor->ADD_Sign_BUTTON->Click();
    for (QPoint point : {QPoint(40, 40), QPoint(160, 90)}) {
        editor->SIGN_DISPLAYMouseMove(point, false);
        editor->SIGN_DISPLAYMouseDown(point, Qt::LeftButton);
        editor->SIGN_DISPLAYMouseUp();
    }
    editor->SIGN_DISPLAYMouseMove({250, 120}, false);
    editor->ADD_KEYClick();
    EXPECT_EQ(editor->ShapeLogic().DrawnShape(), nullptr);
    ASSERT_EQ(Shape(0).Points.size(), 2u); // the point following the mouse is not kept
    ASSERT_EQ(Shape(0).KeyFrames.size(), 1u);
    EXPECT_EQ(Shape(0).KeyFrames[0]->Points.size(), 2u);
    // The mouse no longer grows the shape.
    editor->SIGN_DISPLAYMouseMove({300, 200}, false);
    EXPECT_EQ(Shape(0).Points.size(), 2u);
}

TEST_F(ShapeEditor, RotationTurnsLinesAboutTheirFirstPointAndBoxesAboutTheirCentre) {
    auto editor = Open();
    struct Case {
        const char* what;
        QRadioButton* radio;
        std::vector<QPoint> clicks;
        QPoint inkAfter, goneAfter;
    };
    // A quarter turn counter-clockwise: (100, 100)–(200, 100) stands up from (100, 100); the
    // 200 × 40 boxes round (200, 120) become 40 × 200.
    const Case cases[] = {
        {"line", editor->line_radio, {{100, 100}, {200, 100}}, {100, 50}, {150, 100}},
        {"rectangle", editor->R_RADIO, {{100, 100}, {300, 140}}, {180, 120}, {250, 100}},
        {"ellipse", editor->CIR_RADIO, {{100, 100}, {300, 140}}, {200, 21}, {101, 120}},
    };
    for (const Case& c : cases) {
        layers_.clear();
        c.radio->click();
        editor->ADD_Sign_BUTTON->Click();
        for (QPoint point : c.clicks) {
            Click(*editor, point);
        }
        if (Shape(0).Drawing) {
            Click(*editor, c.clicks.back(), Qt::RightButton);
        }
        ASSERT_TRUE(HasInk(editor->Display->Picture(), {c.goneAfter, QSize(1, 1)})) << c.what;
        editor->RotateKnobMoved(591); // 90 degrees
        EXPECT_EQ(Shape(0).Rotation, 90) << c.what;
        EXPECT_TRUE(HasInk(editor->Display->Picture(), {c.inkAfter - QPoint(1, 1), QSize(3, 3)})) << c.what;
        EXPECT_FALSE(HasInk(editor->Display->Picture(), {c.goneAfter, QSize(1, 1)})) << c.what;
    }
}
