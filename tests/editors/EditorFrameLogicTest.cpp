// The editor frame's layer and key-frame editing without a window: which key stands on the
// playhead and which commands that allows, moving and copying keys by drag, deleting and
// reordering layers, the eye's click area, picking and moving a layer on the display, and the
// text editor's new layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "editors/EditorFrameLogic.h"
#include "editors/TextEditorLogic.h"
#include "layers/SignLayer.h"

namespace {

constexpr int64_t kSecond = 1000000;

TTextLayer& AddText(TLayerList& layers) {
    TTextStyleValues style;
    style.FontName = QStringLiteral("DejaVu Sans");
    QRandomGenerator random(7);
    auto layer = NewTextLayer({QStringLiteral("A")}, style, random);
    TTextLayer& added = *layer;
    InsertNewLayer(layers, TLayerPtr(layer.release()));
    return added;
}

class EditorFrameLogic : public testing::Test {
protected:
    EditorFrameLogic() {
        state_.VideoDuration = 100 * kSecond; // seconds scale: columns 10..5010
        state_.SecondsScale = true;
        text_ = &AddText(layers_);
        state_.SelectedLayer = 0;
    }

    // Adds a key with the playhead at `column` and returns the commands then.
    TKeyCommands AddKeyAt(int column) {
        logic_.SetPlayheadColumn(column);
        TKeyCommands commands;
        logic_.RefreshKeys(commands);
        EXPECT_TRUE(commands.Add);
        EXPECT_TRUE(logic_.AddKey());
        logic_.RefreshKeys(commands);
        return commands;
    }

    TKeyCommands CommandsAt(int column) {
        logic_.SetPlayheadColumn(column);
        TKeyCommands commands;
        logic_.RefreshKeys(commands);
        return commands;
    }

    TLayerList layers_;
    TEditorState state_;
    TEditorFrameLogic logic_{layers_, state_, lkText};
    TTextLayer* text_ = nullptr;
};

TEST_F(EditorFrameLogic, KeyCommandsFollowTheKeyUnderThePlayhead) {
    // One key: delete only, never previous or next.
    EXPECT_EQ(AddKeyAt(60), (TKeyCommands{false, true, false, false}));
    EXPECT_EQ(text_->KeyFrames[0]->KeyTime, 1 * kSecond);
    // One column away: add only.
    EXPECT_EQ(CommandsAt(61), (TKeyCommands{true, false, false, false}));

    // A second, earlier key: on it next is allowed, on the later one previous.
    EXPECT_EQ(AddKeyAt(35), (TKeyCommands{false, true, false, true}));
    EXPECT_EQ(text_->KeyFrames[0]->KeyTime, 500000); // sorted by time
    EXPECT_EQ(text_->SelectedKey, 0);
    EXPECT_EQ(logic_.NeighbourKeyColumn(+1), 60);
    EXPECT_EQ(logic_.NeighbourKeyColumn(-1), std::nullopt);
    EXPECT_EQ(CommandsAt(60), (TKeyCommands{false, true, true, false}));

    EXPECT_TRUE(logic_.DeleteSelectedKey());
    ASSERT_EQ(text_->KeyFrames.size(), 1u);
    EXPECT_EQ(text_->KeyFrames[0]->KeyTime, 500000);
    EXPECT_EQ(CommandsAt(60), (TKeyCommands{true, false, false, false}));
    EXPECT_FALSE(logic_.DeleteSelectedKey());
}

TEST_F(EditorFrameLogic, NoKeyCommandsForALayerOfAnotherKind) {
    AddKeyAt(60);
    InsertNewLayer(layers_, TLayerPtr(new TSignLayer(skRectangle)));
    state_.SelectedLayer = 0;
    TKeyCommands commands;
    EXPECT_TRUE(logic_.RefreshKeys(commands).empty());
    EXPECT_EQ(commands, TKeyCommands{});
    EXPECT_FALSE(logic_.AddKey());
    EXPECT_FALSE(logic_.SetPosition(1, 2, true));
}

TEST_F(EditorFrameLogic, DraggingAKeyMovesItAndShiftLeavesACopy) {
    AddKeyAt(60);
    text_->X = 42; // what the preview at the press shows: the key's values
    bool copy = true;
    state_.DragOrigin = {60, 46};
    ASSERT_TRUE(logic_.DragKey(160, copy));
    EXPECT_FALSE(copy);
    ASSERT_EQ(text_->KeyFrames.size(), 2u);
    EXPECT_EQ(state_.PlayheadX, 160);
    TKeyCommands commands;
    const auto markers = logic_.RefreshKeys(commands);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].Column, 60); // the pressed key stays
    EXPECT_EQ(markers[1].Column, 160);
    EXPECT_TRUE(markers[1].Selected);
    EXPECT_EQ(text_->KeyFrames[1]->X, 42);

    // Dragging again without Shift moves the copy only.
    state_.DragOrigin = {160, 46};
    ASSERT_TRUE(logic_.DragKey(170, copy));
    logic_.RefreshKeys(commands);
    EXPECT_EQ(text_->KeyFrames.size(), 2u);
    EXPECT_EQ(text_->KeyFrames[0]->KeyTime, 1 * kSecond);
    EXPECT_EQ(text_->KeyFrames[1]->KeyTime, 3'200'000);

    // Past the axis's ends nothing moves.
    state_.DragOrigin = {170, 46};
    EXPECT_FALSE(logic_.DragKey(170 - 161, copy));
    EXPECT_EQ(state_.PlayheadX, 170);
}

TEST_F(EditorFrameLogic, APressedKeySnapsToItsColumnAndIsFoundByItsMarker) {
    state_.VideoDuration = 120 * kSecond;
    state_.SecondsScale = false; // 120 columns
    text_->KeyTime = 61'300'000;
    text_->AddKeyFrame();
    EXPECT_EQ(logic_.KeyAt({61, 46}), 0);
    EXPECT_EQ(logic_.KeyAt({69, 54}), 0); // both borders belong to it
    EXPECT_EQ(logic_.KeyAt({70, 46}), -1);
    EXPECT_EQ(logic_.KeyAt({61, 37}), -1);
    EXPECT_EQ(logic_.SnapKey(0), 61);
    EXPECT_EQ(text_->KeyFrames[0]->KeyTime, 61'200'000);
}

TEST_F(EditorFrameLogic, SlidersAndPositionWriteTheLayerAndTheKeyUnderThePlayhead) {
    AddKeyAt(60);
    ASSERT_TRUE(logic_.SetOpacityFromKnob(551));
    ASSERT_TRUE(logic_.SetRotationFromKnob(711, 3));
    ASSERT_TRUE(logic_.SetPosition(-5, 120, true)); // no range check
    for (const TMyTEXT_LAYER* record : {&text_->State(), text_->KeyFrames[0].get()}) {
        EXPECT_EQ(record->Opacity, 0);
        EXPECT_EQ(record->Rotation, 1080);
        EXPECT_EQ(record->RotationAngle, 360);
        EXPECT_EQ(record->X, -5);
        EXPECT_EQ(record->Y, 120);
    }
    ASSERT_TRUE(logic_.SetPosition(7, 8, false)); // the shape editor's boxes leave keys alone
    EXPECT_EQ(text_->KeyFrames[0]->X, -5);
}

// A layer with keys is drawn from them: an edit where no key stands would be undone by the next
// draw, so between keys or after the last one it becomes a key at the playhead.
TEST_F(EditorFrameLogic, EditsOffTheKeysBecomeAKeyAtThePlayhead) {
    const QSize frame(200, 100);
    const auto drag = [&](QPoint by) {
        state_.DragOrigin = {20, 20};
        return logic_.DragSelectedLayer(QPoint(20, 20) + by, false, frame, true);
    };
    const struct {
        const char* Case;
        int Column;
        std::function<bool()> Edit;
        int Keys;            // afterwards
        int64_t EditedKeyAt; // the key holding the edit; −1 for none
        double X;            // the layer's (and that key's) X afterwards
        int Opacity;
    } cases[] = {
        {"drag between keys", 110,
         [&] {
             return drag({10, 0});
         },
         3, 2 * kSecond, 25, 255},
        {"a drag goes on in the key it made", 110,
         [&] {
             return drag({10, 0}) && drag({10, 0});
         },
         3, 2 * kSecond, 30, 255},
        {"drag after the last key", 210,
         [&] {
             return drag({-10, 0});
         },
         3, 4 * kSecond, 15, 255},
        {"drag on a key", 60,
         [&] {
             return drag({10, 0});
         },
         2, 1 * kSecond, 25, 255},
        {"position box between keys", 110, [&] { return logic_.SetPosition(33, 50, true); }, 3, 2 * kSecond,
         33, 255},
        {"opacity between keys", 110, [&] { return logic_.SetOpacityFromKnob(551); }, 3, 2 * kSecond, 20, 0},
        // The layer is not shown yet: a key there would make it appear earlier.
        {"drag before the first key", 35,
         [&] {
             return drag({10, 0});
         },
         2, -1, 25, 255},
        // The shape editor's hidden boxes never write keys.
        {"boxes that leave keys alone", 110, [&] { return logic_.SetPosition(33, 50, false); }, 2, -1, 33,
         255},
    };
    for (const auto& c : cases) {
        text_->KeyFrames.clear();
        text_->LastKeyFrame = nullptr;
        text_->X = 10;
        AddKeyAt(60); // 1 s at X 10
        text_->X = 30;
        AddKeyAt(160); // 3 s at X 30
        text_->X = 20; // what a draw at the playhead leaves
        text_->Y = 50;
        text_->Opacity = 255;
        CommandsAt(c.Column);

        ASSERT_TRUE(c.Edit()) << c.Case;
        TKeyCommands commands;
        logic_.RefreshKeys(commands);
        ASSERT_EQ(static_cast<int>(text_->KeyFrames.size()), c.Keys) << c.Case;
        EXPECT_DOUBLE_EQ(text_->X, c.X) << c.Case;
        EXPECT_EQ(text_->Opacity, c.Opacity) << c.Case;
        if (c.EditedKeyAt >= 0) {
            const auto key = std::find_if(text_->KeyFrames.begin(), text_->KeyFrames.end(),
                                          [&c](const auto& k) { return k->KeyTime == c.EditedKeyAt; });
            ASSERT_NE(key, text_->KeyFrames.end()) << c.Case;
            EXPECT_DOUBLE_EQ((*key)->X, c.X) << c.Case;
            EXPECT_EQ((*key)->Opacity, c.Opacity) << c.Case;
            EXPECT_FALSE(commands.Add) << c.Case; // the key stands on the playhead
        }
        // The keys that were there keep their own values.
        EXPECT_EQ(text_->KeyFrames.front()->X, c.Column == 60 ? c.X : 10) << c.Case;
    }
}

TEST(EditorLayerList, DeleteAndMoveKeepTheSelectionInTheList) {
    TLayerList layers;
    TEditorState state;
    TEditorFrameLogic logic(layers, state, lkText);
    AddText(layers);
    state.SelectedLayer = 0;
    EXPECT_FALSE(logic.MoveSelectedUp());   // first row
    EXPECT_FALSE(logic.MoveSelectedDown()); // also the last
    EXPECT_TRUE(logic.DeleteSelectedLayer());
    EXPECT_TRUE(layers.empty());
    EXPECT_EQ(state.SelectedLayer, -1);
    EXPECT_FALSE(logic.DeleteSelectedLayer());

    // [shape, text b, text a]: deleting the last row selects the row above it when it is text;
    // deleting a row whose successor is a shape leaves nothing selected.
    TTextLayer& a = AddText(layers);
    TTextLayer& b = AddText(layers);
    InsertNewLayer(layers, TLayerPtr(new TSignLayer(skEllipse)));
    state.SelectedLayer = 2;
    EXPECT_TRUE(logic.MoveSelectedUp());
    EXPECT_EQ(state.SelectedLayer, 1);
    EXPECT_EQ(layers[1].get(), &a);
    EXPECT_TRUE(logic.MoveSelectedDown());
    EXPECT_EQ(layers[2].get(), &a);
    EXPECT_TRUE(logic.DeleteSelectedLayer());
    EXPECT_EQ(state.SelectedLayer, 1);
    EXPECT_EQ(layers[1].get(), &b);
    state.SelectedLayer = 0;
    EXPECT_TRUE(logic.DeleteSelectedLayer()); // the shape: the text that takes its row is selected
    EXPECT_EQ(state.SelectedLayer, 0);
    InsertNewLayer(layers, TLayerPtr(new TSignLayer(skEllipse)));
    InsertNewLayer(layers, TLayerPtr(new TSignLayer(skEllipse)));
    state.SelectedLayer = 0;
    EXPECT_TRUE(logic.DeleteSelectedLayer());
    EXPECT_EQ(state.SelectedLayer, -1);
}

TEST(EditorLayerList, TheEyeTakesClicksStrictlyInsideItsArea) {
    const struct {
        int X, YInRow;
        bool Hit;
    } cases[] = {{9, 11, true},   {34, 34, true},  {8, 20, false},
                 {35, 20, false}, {20, 10, false}, {20, 35, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(TEditorFrameLogic::InEyeArea(c.X, c.YInRow), c.Hit) << c.X << "," << c.YInRow;
    }
}

TEST(EditorDisplay, PicksTheTopLayerAndDragsItAlongOneAxisWithShift) {
    TLayerList layers;
    TEditorState state;
    TEditorFrameLogic logic(layers, state, lkText);
    TTextLayer& below = AddText(layers);
    TTextLayer& above = AddText(layers);
    below.DrawnRect = above.DrawnRect = {10, 10, 50, 30};
    EXPECT_EQ(logic.LayerAt({20, 20}, false), 0);
    above.Tiled = 1; // tiled layers cannot be picked
    EXPECT_EQ(logic.LayerAt({20, 20}, false), 1);
    state.SelectedLayer = 0;
    EXPECT_EQ(logic.LayerAt({20, 20}, true), -1); // frozen: only the selected one
    above.Tiled = 0;
    above.Visible = false;
    EXPECT_EQ(logic.LayerAt({20, 20}, false), 1);
    EXPECT_EQ(logic.LayerAt({60, 20}, false), -1);

    state.SelectedLayer = 1;
    below.X = 10;
    below.Y = 50;
    const QSize frame(200, 100);
    state.DragOrigin = {20, 20};
    ASSERT_TRUE(logic.DragSelectedLayer({30, 25}, false, frame, true));
    EXPECT_DOUBLE_EQ(below.X, 15);
    EXPECT_DOUBLE_EQ(below.Y, 55);
    // With Shift the first move fixes the origin; afterwards the larger movement wins.
    ASSERT_TRUE(logic.DragSelectedLayer({30, 25}, true, frame, true));
    ASSERT_TRUE(logic.DragSelectedLayer({50, 30}, true, frame, true));
    EXPECT_DOUBLE_EQ(below.X, 25);
    EXPECT_DOUBLE_EQ(below.Y, 55);
    ASSERT_TRUE(logic.DragSelectedLayer({52, 60}, true, frame, true));
    EXPECT_DOUBLE_EQ(below.X, 25);
    EXPECT_DOUBLE_EQ(below.Y, 85);
}

TEST(TextEditorNewLayer, TakesTheStyleDialogsValuesAndStartsEverythingElse) {
    TTextStyleValues style;
    style.FontName = QStringLiteral("DejaVu Serif");
    style.FontSizeText = QStringLiteral("big");
    style.TextColor = qRgb(1, 2, 3);
    style.FillColor = qRgb(4, 5, 6);
    style.LineSpacing = 12;
    style.Bold = true; // a new layer starts upright and plain whatever the dialog shows
    style.Shadow = true;
    QRandomGenerator random(3);
    for (int i = 0; i < 50; ++i) {
        auto layer = NewTextLayer({QStringLiteral("NEW TEXT WATERMARK")}, style, random);
        ASSERT_GE(layer->X, 10);
        ASSERT_LE(layer->X, 49);
        ASSERT_GE(layer->Y, 30);
        ASSERT_LE(layer->Y, 69);
        TMyTEXT_LAYER expected;
        expected.X = layer->X;
        expected.Y = layer->Y;
        expected.Opacity = 255;
        expected.TextColor = qRgb(1, 2, 3);
        expected.FontName = QStringLiteral("DejaVu Serif");
        expected.FontSize = 18; // not a number
        expected.LineSpacing = 12;
        expected.ScaleW = expected.ScaleH = 100;
        expected.ShadowColor = qRgb(0, 0, 0);
        expected.ShadowOffset = 2;
        expected.AlignLeft = true;
        expected.StrokeWidth = 1;
        expected.FillColor = qRgb(4, 5, 6);
        expected.CircleRadiusX = expected.CircleRadiusY = 100;
        expected.CircleStart = 180;
        expected.CircleEnd = -179;
        expected.ScrollWindow = 200;
        expected.ScrollSpeed = 50;
        ASSERT_EQ(layer->State(), expected);
        ASSERT_TRUE(layer->KeyFrames.empty());
        ASSERT_EQ(layer->Lines, QStringList{QStringLiteral("NEW TEXT WATERMARK")});
    }
}

} // namespace
