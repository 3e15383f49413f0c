// What the effect dialog does with the effect values, without a window: which value each of the
// nine effect buttons edits, where the value slider's knob stands for a value and which value a
// knob position gives, the two mirror switches, reset and reset-all, and the values saved when the
// dialog opens so that Cancel can put them back. The seek bar's arithmetic sits here too.
//
// The dialog owns one TEffectDialogLogic; the settings and the pass it edits are borrowed from the
// program state and outlive it. Main thread only (the dialog is modal and the preview is stopped
// while it is open, so no other thread reads the values as they change).
#pragma once

#include <cstdint>

#include "layers/EffectPass.h"
#include "layers/EffectSettings.h"

// The nine effects the buttons select, by button tag.
enum class TEffectChoice {
    Lightness = 0,
    Contrast,
    Saturation,
    Mosaic,
    Blur,
    Sharpen,
    Emboss,
    Noise,
    OldFilm,
};
inline constexpr int kEffectChoiceCount = 9;

// The value the effect with button tag `tag` (0..8) edits.
int32_t& EffectValue(TEffectSettings& settings, TEffectChoice effect);
int32_t EffectValue(const TEffectSettings& settings, TEffectChoice effect);

// The value slider: its knob's left edge moves within 108..524; the signed effects (lightness,
// contrast, saturation) have their zero in the middle at 316, the others at the left end.
namespace EffectSlider {
inline constexpr int kLeft = 108;
inline constexpr int kRight = 524;
inline constexpr int kCentre = 316;

// Where the knob rests for value 0 of `effect`.
int Origin(TEffectChoice effect);
// The value for knob position `left` (clamped to the track first).
int32_t ValueAt(TEffectChoice effect, int left);
// The knob position showing `value`.
int PositionOf(TEffectChoice effect, int32_t value);
} // namespace EffectSlider

// The preview's seek bar: the knob's left edge moves within 37..607 and starts at 38.
namespace EffectSeekBar {
inline constexpr int kLeft = 37;
inline constexpr int kRight = 607;
inline constexpr int kStart = 38;

// The knob position for a picture at `timeUs` of a video `durationUs` long; the start while the
// duration is unknown (0 or less).
int PositionAt(int64_t timeUs, int64_t durationUs);
// The time a knob dragged to `left` asks for; never before the start of the video.
int64_t TimeAt(int left, int64_t durationUs);
} // namespace EffectSeekBar

class TEffectDialogLogic {
public:
    // `settings` and `pass` belong to the program state and outlive this object.
    TEffectDialogLogic(TEffectSettings& settings, TEffectPass& pass) : settings_(settings), pass_(pass) {}

    // The dialog opens: the values in force are kept for Cancel and the first effect is selected.
    void Activate();
    // OK keeps the values as they are; Cancel puts back those saved by Activate.
    void Cancel();

    // Makes `effect` current and moves the knob to its value.
    void Select(TEffectChoice effect);
    TEffectChoice Current() const { return current_; }
    int32_t CurrentValue() const { return EffectValue(settings_, current_); }
    int SliderLeft() const { return sliderLeft_; }

    // The knob was dragged to `left`: the current effect takes the value there. True when the
    // value changed (the preview then needs drawing again).
    bool MoveSlider(int left);
    // The current effect's value to 0 and the knob to its origin.
    void Reset();
    // Every value to 0 (both mirrors off) and the knob to the current effect's origin.
    void ResetAll();
    void SetFlipH(bool on);
    void SetFlipV(bool on);

    // The width of the pictures the preview shows; new scratches are spread across it.
    void SetFrameWidth(int width) { frameWidth_ = width; }

private:
    // Applies new values; the scratches are made anew when the old-film value changes.
    void ChangeValues(const TEffectSettings& values);

    TEffectSettings& settings_;
    TEffectPass& pass_;
    TEffectSettings saved_;
    TEffectChoice current_ = TEffectChoice::Lightness;
    int sliderLeft_ = EffectSlider::kCentre;
    int frameWidth_ = 0;
};
