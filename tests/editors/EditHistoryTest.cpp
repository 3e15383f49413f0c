// The edit history over the layers and effects: each kind of edit, made as the editors make it,
// is undone back to the state before it and redone to the state after it, pictures and key frames
// included; steps join and vanish as they should, a hundred and more are kept, and the clean state
// says whether anything is unsaved.
#include <gtest/gtest.h>

#include <functional>

#include "editors/EditorFrameLogic.h"
#include "editors/ImageEditorLogic.h"
#include "editors/ShapeEditorLogic.h"
#include "editors/TextEditorLogic.h"
#include "layers/ImageLayer.h"
#include "layers/SignLayer.h"
#include "layers/TextLayer.h"
#include "pipeline/LayerHistory.h"
#include "pipeline/WatermarkProject.h"

namespace {

constexpr int64_t kSecond = 1000000;

// A picture no file holds (as the picture editor's built-in one): only the history keeps it.
TFastBMP Picture(uint8_t shade) {
    TFastBMP picture(6, 4);
    picture.Fill(shade);
    *picture.Pixel(2, 1) = 7;
    return picture;
}

class EditHistory : public testing::Test {
protected:
    EditHistory() {
        editor_.VideoDuration = 4 * kSecond;
        editor_.SecondsScale = true;
        Build();
    }

    // A text over a picture over a shape, the text selected, and no steps.
    void Build() {
        layers_.clear();
        effects_ = TEffectSettings{};
        // Made as the editors make them.
        QRandomGenerator random(3);
        TShapeControls rectangle;
        rectangle.ShapeKind = skRectangle;
        auto shape = NewShapeLayer(rectangle);
        shape->Points.push_back({20 << 16, 10 << 16});
        InsertNewLayer(layers_, TLayerPtr(shape.release()));
        TFastBMP mask(6, 4);
        mask.Fill(255);
        InsertNewLayer(layers_, TLayerPtr(NewImageLayer(Picture(90), mask, QString(), random).release()));
        auto text = NewTextLayer(QStringList{QStringLiteral("Lumetra")}, TTextStyleValues{}, random);
        text->X = 10;
        text->Y = 20;
        InsertNewLayer(layers_, TLayerPtr(text.release()));
        editor_.SelectedLayer = 0;
        history_.Reset();
    }

    // Everything a step must bring back: the layers and effects as a project holds them, and the
    // pictures' pixels.
    QByteArray Watermark() const {
        QByteArray state = ProjectJson(layers_, effects_, DesignTimeChoices(), QStringLiteral("/w.lumetra"));
        for (const TLayerPtr& layer : layers_) {
            if (layer->Kind == lkImage) {
                const TFastBMP& picture = static_cast<const TImageLayer&>(*layer).Picture;
                state.append(reinterpret_cast<const char*>(picture.Row(0)),
                             static_cast<qsizetype>(picture.Stride()) * picture.Height());
            }
        }
        return state;
    }

    TTextLayer& Text(int index) { return dynamic_cast<TTextLayer&>(*layers_[index]); }

    TLayerList layers_;
    TEffectSettings effects_;
    TEditorState editor_;
    TLayerHistory history_{layers_, effects_, editor_};
    TEditorFrameLogic textLogic_{layers_, editor_, lkText};
    TEditorFrameLogic imageLogic_{layers_, editor_, lkImage};
};

TEST_F(EditHistory, UndoesAndRedoesEveryKindOfEdit) {
    struct Row {
        const char* name;
        int selected;
        std::function<void()> edit;
    };
    const Row rows[] = {
        {"Add layer", 0,
         [&] {
             QRandomGenerator random(5);
             auto text = NewTextLayer({QStringLiteral("new")}, TTextStyleValues{}, random);
             InsertNewLayer(layers_, TLayerPtr(text.release()));
         }},
        {"Delete layer", 1, [&] { ASSERT_TRUE(imageLogic_.DeleteSelectedLayer()); }},
        {"Move layer", 0, [&] { ASSERT_TRUE(textLogic_.SetPosition(70, 35, true)); }},
        {"Move layer down", 0, [&] { ASSERT_TRUE(textLogic_.MoveSelectedDown()); }},
        {"Hide layer", 2, [&] { layers_[2]->Visible = false; }},
        {"Restyle", 0,
         [&] {
             Text(0).TextColor = qRgb(0, 200, 0);
             Text(0).FontSize = 40;
             Text(0).Lines = QStringList{QStringLiteral("changed")};
         }},
        {"Change picture", 1,
         [&] {
             auto& image = static_cast<TImageLayer&>(*layers_[1]);
             image.Picture = Picture(200);
         }},
        {"Add key frame", 0,
         [&] {
             textLogic_.SetPlayheadColumn(60);
             ASSERT_TRUE(textLogic_.AddKey());
         }},
        {"Change effects", 0,
         [&] {
             effects_.Lightness = 40;
             effects_.FlipH = 1;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build();
        editor_.SelectedLayer = row.selected;
        const QByteArray before = Watermark();
        row.edit();
        history_.Record(QString::fromLatin1(row.name));
        const QByteArray after = Watermark();
        ASSERT_NE(before, after);
        ASSERT_TRUE(history_.CanUndo());
        EXPECT_EQ(history_.Stack().undoText(), QString::fromLatin1(row.name));

        ASSERT_TRUE(history_.Undo());
        EXPECT_EQ(Watermark(), before);
        ASSERT_TRUE(history_.Redo());
        EXPECT_EQ(Watermark(), after);
        EXPECT_FALSE(history_.CanRedo());
    }
}

TEST_F(EditHistory, TheDeletedPictureLayerComesBackWithItsPixelsAndKeys) {
    editor_.SelectedLayer = 1;
    auto& image = static_cast<TImageLayer&>(*layers_[1]);
    image.KeyTime = kSecond;
    image.AddKeyFrame();
    history_.Record(QStringLiteral("Add key frame"));
    ASSERT_TRUE(imageLogic_.DeleteSelectedLayer());
    history_.Record(QStringLiteral("Delete layer"));
    ASSERT_EQ(layers_.size(), 2u);

    ASSERT_TRUE(history_.Undo());
    ASSERT_EQ(layers_.size(), 3u);
    ASSERT_EQ(layers_[1]->Kind, lkImage);
    const auto& back = static_cast<const TImageLayer&>(*layers_[1]);
    EXPECT_EQ(back.Picture.Width(), 6);
    EXPECT_EQ(*back.Picture.Pixel(2, 1), 7);
    EXPECT_EQ(*back.Picture.Pixel(0, 0), 90);
    ASSERT_EQ(back.KeyFrames.size(), 1u);
    EXPECT_EQ(back.KeyFrames[0]->KeyTime, kSecond);
    EXPECT_EQ(editor_.SelectedLayer, 1); // the layer the step deleted
}

TEST_F(EditHistory, RecordsOnlyChangesAndJoinsWhatIsTypedInARow) {
    history_.Record(QStringLiteral("Move layer"));
    EXPECT_FALSE(history_.CanUndo()); // nothing changed

    for (const double x : {1.0, 12.0, 123.0}) {
        ASSERT_TRUE(textLogic_.SetPosition(x, 20, true));
        history_.Record(QStringLiteral("Move layer"), true);
    }
    EXPECT_EQ(history_.Stack().count(), 1);
    ASSERT_TRUE(textLogic_.SetPosition(10, 20, true));
    history_.Record(QStringLiteral("Move layer"), true);
    EXPECT_EQ(history_.Stack().count(), 0); // typed back to where it was: no step left

    // A change nobody recorded is undone first, on its own.
    Text(0).FontSize = 33;
    ASSERT_TRUE(history_.Undo());
    EXPECT_NE(Text(0).FontSize, 33);
    EXPECT_TRUE(history_.CanRedo());
}

TEST_F(EditHistory, KeepsMoreThanAHundredStepsAndKnowsWhatIsSaved) {
    history_.MarkSaved();
    EXPECT_FALSE(history_.Unsaved());
    constexpr int kMoves = 150;
    for (int step = 1; step <= kMoves; ++step) {
        ASSERT_TRUE(textLogic_.SetPosition(step, 20, true));
        history_.Record(QStringLiteral("Move layer"));
    }
    EXPECT_TRUE(history_.Unsaved());
    for (int step = 0; step < kMoves; ++step) {
        ASSERT_TRUE(history_.Undo());
    }
    EXPECT_FALSE(history_.CanUndo());
    EXPECT_EQ(Text(0).X, 10);
    EXPECT_FALSE(history_.Unsaved());
}

// Drawing a layer with key frames rewrites its position for the playhead: that is no edit.
TEST_F(EditHistory, DrawingBetweenKeysIsNoStep) {
    Text(0).KeyTime = 0;
    Text(0).AddKeyFrame();
    Text(0).X = 90;
    Text(0).KeyTime = 2 * kSecond;
    Text(0).AddKeyFrame();
    history_.Record(QStringLiteral("Add key frame"));
    const int steps = history_.Stack().count();
    TFastBMP frame(64, 48, 4);
    DrawLayers(layers_, frame, false, kSecond);
    EXPECT_NE(Text(0).X, 90); // drawn halfway
    history_.Record(QStringLiteral("Edit layer"));
    EXPECT_EQ(history_.Stack().count(), steps);
}

} // namespace
