// The image editor's arithmetic without a window: the size knobs both ways, dragged with and
// without the lock (into the layer and its selected key), the presets, the preview box's fit and
// the auto-size ratios.
#include <gtest/gtest.h>

#include "editors/ImageEditorLogic.h"

namespace {

TEST(ImageSizeSlider, KnobsAndPercentagesBothWays) {
    using namespace ImageSizeSlider;
    const struct {
        int Knob;
        int Scale;
    } cases[] = {{669, 0}, {680, 52}, {690, 100}, {700, 148}, {711, 200}};
    for (const auto& c : cases) {
        EXPECT_EQ(ScaleForKnob(c.Knob), c.Scale) << c.Knob;
        EXPECT_EQ(KnobForScale(c.Scale), c.Knob) << c.Scale;
    }
    // Every knob place survives the trip through its percentage (a stored layer reloads exactly).
    for (int knob = kLeft; knob <= kRight; ++knob) {
        EXPECT_EQ(KnobForScale(ScaleForKnob(knob)), knob);
    }
    EXPECT_FALSE(KnobCanMoveTo(668));
    EXPECT_TRUE(KnobCanMoveTo(669));
    EXPECT_TRUE(KnobCanMoveTo(711));
    EXPECT_FALSE(KnobCanMoveTo(712));
}

TEST(ImageSizeSlider, DraggingWithAndWithoutTheLock) {
    const struct {
        const char* What;
        TSizeKnobs Start;
        TSizeAxis Dragged;
        int Distance;
        bool Locked;
        TSizeKnobs Knobs;
        int ScaleW; // −1: the layer's own value (50) stays
        int ScaleH;
    } cases[] = {
        {"locked width 21 right from 100 %", {690, 690}, TSizeAxis::Width, 21, true, {711, 711}, 200, 200},
        {"unlocked width", {690, 690}, TSizeAxis::Width, 21, false, {711, 690}, 200, -1},
        {"unlocked height", {690, 690}, TSizeAxis::Height, -21, false, {690, 669}, -1, 0},
        // The lock keeps the knobs' difference, not the percentages' ratio.
        {"locked keeps the difference", {690, 680}, TSizeAxis::Width, 21, true, {711, 701}, 200, 152},
        {"locked height drags width", {700, 690}, TSizeAxis::Height, -11, true, {689, 679}, 95, 48},
        // Each knob stays on its own track; the other still follows when it can.
        {"the other at its end", {700, 711}, TSizeAxis::Width, 5, true, {705, 711}, 171, 200},
        {"the dragged at its end", {711, 690}, TSizeAxis::Width, 5, true, {711, 695}, 200, 124},
        {"past the left end", {672, 690}, TSizeAxis::Width, -4, false, {672, 690}, 14, -1},
    };
    for (const auto& c : cases) {
        const TSizeKnobs knobs = DragSizeKnob(c.Start, c.Dragged, c.Distance, c.Locked);
        EXPECT_EQ(knobs, c.Knobs) << c.What;

        TImageLayer layer(TFastBMP(4, 4), QString(), TFastBMP(4, 4));
        layer.ScaleW = layer.ScaleH = 50;
        layer.KeyTime = 0;
        layer.AddKeyFrame();
        layer.SelectedKey = 0;
        SetScaleFromKnobs(layer, knobs, c.Dragged, c.Locked);
        const int scaleW = c.ScaleW < 0 ? 50 : c.ScaleW;
        const int scaleH = c.ScaleH < 0 ? 50 : c.ScaleH;
        EXPECT_EQ(layer.ScaleW, scaleW) << c.What;
        EXPECT_EQ(layer.ScaleH, scaleH) << c.What;
        EXPECT_EQ(layer.KeyFrames[0]->ScaleW, scaleW) << c.What; // the key under the playhead too
        EXPECT_EQ(layer.KeyFrames[0]->ScaleH, scaleH) << c.What;
    }
}

TEST(ImageSizeSlider, OnlyTheSelectedKeyFollows) {
    TImageLayer layer(TFastBMP(4, 4), QString(), TFastBMP(4, 4));
    layer.ScaleW = layer.ScaleH = 100;
    layer.AddKeyFrame();
    SetScaleFromKnobs(layer, {711, 690}, TSizeAxis::Width, false); // no key selected
    EXPECT_EQ(layer.ScaleW, 200);
    EXPECT_EQ(layer.KeyFrames[0]->ScaleW, 100);
}

TEST(ImageEditorArithmetic, PresetsPlaceThePictureAsDrawn) {
    const QSize frame(1280, 720);
    const QSize picture(200, 100);
    EXPECT_EQ(ImagePresetPosition(1, picture, frame), QPoint(5, 5));
    EXPECT_EQ(ImagePresetPosition(5, picture, frame), QPoint(42, 43)); // 42.1875, 43.06
    EXPECT_EQ(ImagePresetPosition(9, picture, frame), QPoint(84, 86)); // 84.375, 86.1
    EXPECT_EQ(ImagePresetPosition(3, picture, frame), QPoint(84, 5));
    EXPECT_EQ(ImagePresetPosition(7, picture, frame), QPoint(5, 86));
    // A picture wider than the frame goes past its left edge when centred.
    EXPECT_EQ(ImagePresetPosition(2, QSize(1600, 100), frame), QPoint(-12, 5)); // −12.5 rounds to even
}

TEST(ImageEditorArithmetic, ThePreviewBoxFitsAndCentres) {
    const struct {
        QSize Picture;
        QRect Place;
    } cases[] = {
        {{200, 100}, {0, 30, 120, 60}}, {{100, 200}, {30, 0, 60, 120}},
        {{30, 30}, {0, 0, 120, 120}},                  // small pictures are enlarged
        {{186, 64}, {0, 39, 120, 41}},                 // 41.29 high: the gap 78.71 rounds to 79, halved to 39
        {{64, 186}, {39, 0, 41, 120}},  {{0, 50}, {}}, // nothing to show
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreviewPlacement(c.Picture, {120, 120}), c.Place)
            << c.Picture.width() << "x" << c.Picture.height();
    }
}

TEST(ImageEditorArithmetic, AutoSizeTiesTheDrawnSizeToTheFrame) {
    TMyIMAGE_LAYER record;
    record.PictureWidth = 213;
    record.PictureHeight = 60;
    CaptureImageAutoSize(record, true, {426, 240});
    EXPECT_TRUE(record.AutoSize);
    EXPECT_DOUBLE_EQ(record.AutoWidthRatio, 0.5);
    EXPECT_DOUBLE_EQ(record.AutoHeightRatio, 0.25);
    CaptureImageAutoSize(record, false, {}); // no frame: the ratios stay
    EXPECT_FALSE(record.AutoSize);
    EXPECT_DOUBLE_EQ(record.AutoWidthRatio, 0.5);
}

} // namespace
