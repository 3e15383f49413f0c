// The effect dialog's window-free half: knob arithmetic, the values it edits, Cancel and the resets,
// and the scratches made anew when the old-film value changes.
#include <gtest/gtest.h>

#include "editors/EffectDialogLogic.h"

namespace {

using E = TEffectChoice;

TEST(EffectSlider, KnobAndValueBothWays) {
    enum TWay { Both, KnobToValue, ValueToKnob };
    struct TRow {
        E Effect;
        int Knob;
        int32_t Value;
        TWay Way;
    };
    const TRow rows[] = {
        // The signed effects: zero in the middle, ±255 at the ends.
        {E::Lightness, 316, 0, Both},
        {E::Contrast, 108, -255, Both},
        {E::Saturation, 524, 255, Both},
        {E::Lightness, 317, 1, Both},
        {E::Lightness, 398, 100, ValueToKnob}, // 81.57 → 82 …
        {E::Lightness, 398, 101, KnobToValue}, // … which reads back as 100.53 → 101
        {E::Contrast, 40, -255, KnobToValue},  // dragged past the ends: clamped to the track
        {E::Saturation, 700, 255, KnobToValue},
        // Mosaic: 0..100 from the left end; the top value sits a pixel before the end.
        {E::Mosaic, 108, 0, Both},
        {E::Mosaic, 523, 100, Both},
        {E::Mosaic, 524, 100, KnobToValue},
        {E::Mosaic, 316, 50, Both},
        // Blur, sharpen, emboss, old film: 0..10, halves to even (3 × 41.5 = 124.5 → 124).
        {E::Blur, 232, 3, Both},
        {E::Sharpen, 150, 1, Both}, // 41.5 → 42
        {E::Emboss, 128, 0, KnobToValue},
        {E::OldFilm, 129, 1, KnobToValue}, // 0.505 → 1
        {E::OldFilm, 523, 10, Both},
        // Noise: 0..255.
        {E::Noise, 523, 255, ValueToKnob}, // 415 …
        {E::Noise, 523, 254, KnobToValue}, // … reads back as 254.39
        {E::Noise, 316, 128, ValueToKnob},
        {E::Noise, 316, 127, KnobToValue}, // 127.49999… in the factor's precision
        {E::Noise, 524, 255, KnobToValue},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "effect " << static_cast<int>(row.Effect) << ", knob " << row.Knob
                                        << ", value " << row.Value);
        if (row.Way != ValueToKnob) {
            EXPECT_EQ(EffectSlider::ValueAt(row.Effect, row.Knob), row.Value);
        }
        if (row.Way != KnobToValue) {
            EXPECT_EQ(EffectSlider::PositionOf(row.Effect, row.Value), row.Knob);
        }
    }
}

TEST(EffectSeekBar, KnobAndTimeBothWays) {
    constexpr int64_t kLong = 185'000'000; // Round(185 s / 570) = 324 561 µs per pixel
    EXPECT_EQ(EffectSeekBar::PositionAt(0, kLong), 37);
    EXPECT_EQ(EffectSeekBar::PositionAt(kLong / 2, kLong), 322); // 571 × ½ = 285.5, truncated
    EXPECT_EQ(EffectSeekBar::PositionAt(kLong, kLong), 607);     // 608 would leave the track
    EXPECT_EQ(EffectSeekBar::PositionAt(5'000'000, 0), 37);      // unknown duration: no division
    EXPECT_EQ(EffectSeekBar::PositionAt(-40'000, kLong), 37);

    EXPECT_EQ(EffectSeekBar::TimeAt(38, kLong), 0);
    EXPECT_EQ(EffectSeekBar::TimeAt(37, kLong), 0); // not before the start
    EXPECT_EQ(EffectSeekBar::TimeAt(322, kLong), 284 * 324'561);
    EXPECT_EQ(EffectSeekBar::TimeAt(607, kLong), 569 * 324'561);
    EXPECT_EQ(EffectSeekBar::TimeAt(900, kLong), 569 * 324'561);
    EXPECT_EQ(EffectSeekBar::TimeAt(300, 0), 0);
}

class EffectDialogLogic : public testing::Test {
protected:
    TEffectSettings settings_;
    TEffectPass pass_{settings_};
    TEffectDialogLogic logic_{settings_, pass_};
};

TEST_F(EffectDialogLogic, ActivationSelectsTheFirstEffectAtItsValue) {
    settings_.Lightness = -255;
    logic_.Select(E::Noise);
    logic_.Activate();
    EXPECT_EQ(logic_.Current(), E::Lightness);
    EXPECT_EQ(logic_.SliderLeft(), 108);
    EXPECT_EQ(logic_.CurrentValue(), -255);
}

TEST_F(EffectDialogLogic, CancelRestoresTheValuesOfTheLastActivation) {
    settings_.Contrast = 40;
    logic_.Activate();
    logic_.MoveSlider(400);
    logic_.Select(E::Mosaic);
    logic_.MoveSlider(200);
    logic_.SetFlipV(true);
    // OK keeps them: they are what the next activation saves.
    const TEffectSettings afterOk = settings_;
    EXPECT_EQ(afterOk.Lightness, 103);
    EXPECT_EQ(afterOk.Mosaic, 22);
    EXPECT_EQ(afterOk.FlipV, 1);

    logic_.Activate();
    logic_.Select(E::Contrast);
    logic_.MoveSlider(108);
    logic_.SetFlipV(false);
    logic_.SetFlipH(true);
    logic_.Cancel();
    EXPECT_EQ(settings_, afterOk);
    EXPECT_EQ(logic_.SliderLeft(), EffectSlider::PositionOf(E::Contrast, 40));
}

TEST_F(EffectDialogLogic, ResetClearsTheCurrentValueAndResetAllEverything) {
    logic_.Activate();
    logic_.SetFlipH(true);
    logic_.SetFlipV(true);
    logic_.Select(E::Saturation);
    logic_.MoveSlider(200);
    logic_.Select(E::Noise);
    logic_.MoveSlider(300);
    ASSERT_NE(settings_.Noise, 0);

    logic_.Reset();
    EXPECT_EQ(settings_.Noise, 0);
    EXPECT_EQ(logic_.SliderLeft(), 108);
    EXPECT_NE(settings_.Saturation, 0);

    logic_.Select(E::Saturation);
    logic_.Reset();
    EXPECT_EQ(settings_.Saturation, 0);
    EXPECT_EQ(logic_.SliderLeft(), 316);
    EXPECT_EQ(settings_.FlipH, 1);

    logic_.Select(E::Blur);
    logic_.MoveSlider(500);
    logic_.Select(E::Contrast);
    logic_.ResetAll();
    EXPECT_EQ(settings_, TEffectSettings{});
    EXPECT_EQ(logic_.SliderLeft(), 316);
}

TEST_F(EffectDialogLogic, ScratchesAreMadeAnewWhenTheOldFilmValueChanges) {
    logic_.Activate();
    logic_.SetFrameWidth(40);
    logic_.Select(E::OldFilm);
    logic_.MoveSlider(EffectSlider::PositionOf(E::OldFilm, 4));
    ASSERT_EQ(pass_.OldFilm().Scratches().size(), 4u);
    for (const TOLDLinePtr& line : pass_.OldFilm().Scratches()) {
        EXPECT_GE(line->X, 0);
        EXPECT_LT(line->X, 40);
    }
    const TOLDLine* first = pass_.OldFilm().Scratches().front().get();

    // Another value, or the same old-film value again, keeps the scratches as they are.
    logic_.MoveSlider(EffectSlider::PositionOf(E::OldFilm, 4) + 5);
    logic_.Select(E::Noise);
    logic_.MoveSlider(300);
    EXPECT_EQ(pass_.OldFilm().Scratches().front().get(), first);

    logic_.Select(E::OldFilm);
    logic_.MoveSlider(EffectSlider::PositionOf(E::OldFilm, 7));
    EXPECT_EQ(pass_.OldFilm().Scratches().size(), 7u);
    logic_.Cancel();
    EXPECT_TRUE(pass_.OldFilm().Scratches().empty());
    logic_.MoveSlider(EffectSlider::PositionOf(E::OldFilm, 2));
    logic_.ResetAll();
    EXPECT_TRUE(pass_.OldFilm().Scratches().empty());
}

} // namespace
