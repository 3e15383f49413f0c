/*
 * Holds the effect dialog's arithmetic and value editing without widgets: a per-effect scale
 * converts value-slider pixels to values and back, the seek bar converts between knob columns and
 * microseconds, and TEffectDialogLogic edits the borrowed settings. Every change to the settings
 * goes through ChangeValues, which rebuilds the pass's old-film scratches only when that value
 * changes. Activate must run before Cancel, since Cancel restores the copy Activate took.
 */
#include "editors/EffectDialogLogic.h"

#include <algorithm>

#include "layers/Rounding.h"

namespace {

// How a knob pixel maps to a value: value = Round((left − origin) × perPixel), and back
// left = Round(value × pixelsPerValue) + origin. The two factors are not exact inverses: the
// unsigned effects reach their top value a pixel before the end of the track, and a knob placed
// for a value may read back as a neighbouring one.
struct TSliderScale {
    double PerPixel;
    double PixelsPerValue;
};

TSliderScale ScaleOf(TEffectChoice effect) {
    switch (effect) {
    case TEffectChoice::Lightness:
    case TEffectChoice::Contrast:
    case TEffectChoice::Saturation:
        // At 524 Lightness reads (524 − 316) × 1.2259… = 255, and PositionOf(255) = round(208.0) +
        // 316 = 524.
        return {1.2259615384615385, 0.8156862745098039}; // 255 / 208 either side of the centre
    case TEffectChoice::Mosaic:
        // Knob at 523 reads 415 × 0.2404 = 99.76, which rounds to 100; PositionOf(100) = 415 + 108
        // = 523, one pixel short of the track's end.
        return {0.2403846153846154, 4.15}; // 100 / 416
    case TEffectChoice::Noise:
        return {0.6129807692307692, 1.6274509803921569}; // 255 / 416
    case TEffectChoice::Blur:
    case TEffectChoice::Sharpen:
    case TEffectChoice::Emboss:
    case TEffectChoice::OldFilm:
        break;
    }
    // Blur, Sharpen, Emboss and Old Film run 0..10 over the track.
    return {0.02403846153846154, 41.5}; // 10 / 416
}

} // namespace

int32_t& EffectValue(TEffectSettings& settings, TEffectChoice effect) {
    switch (effect) {
    case TEffectChoice::Lightness:
        return settings.Lightness;
    case TEffectChoice::Contrast:
        return settings.Contrast;
    case TEffectChoice::Saturation:
        return settings.Saturation;
    case TEffectChoice::Mosaic:
        return settings.Mosaic;
    case TEffectChoice::Blur:
        return settings.Blur;
    case TEffectChoice::Sharpen:
        return settings.Sharpen;
    case TEffectChoice::Emboss:
        return settings.Emboss;
    case TEffectChoice::Noise:
        return settings.Noise;
    case TEffectChoice::OldFilm:
        break;
    }
    // Old Film is handled after the switch, so every path returns a reference.
    return settings.OldFilm;
}

int32_t EffectValue(const TEffectSettings& settings, TEffectChoice effect) {
    // The const overload returns the value by copy.
    return EffectValue(const_cast<TEffectSettings&>(settings), effect);
}

namespace EffectSlider {

int Origin(TEffectChoice effect) {
    // Relies on enum order: Lightness, Contrast and Saturation are the first three.
    return effect <= TEffectChoice::Saturation ? kCentre : kLeft;
}

int32_t ValueAt(TEffectChoice effect, int left) {
    const int clamped = std::clamp(left, kLeft, kRight);
    // A knob left of 108 reads as 108: Lightness there gives (108 − 316) × 1.2259… = −255.
    return static_cast<int32_t>(RoundHalfEven((clamped - Origin(effect)) * ScaleOf(effect).PerPixel));
}

int PositionOf(TEffectChoice effect, int32_t value) {
    return static_cast<int>(RoundHalfEven(value * ScaleOf(effect).PixelsPerValue)) + Origin(effect);
}

} // namespace EffectSlider

namespace EffectSeekBar {

int PositionAt(int64_t timeUs, int64_t durationUs) {
    if (durationUs <= 0) {
        return kLeft;
    }
    // A time of half the duration gives 37 + 285 = 322; a time equal to the duration gives 608,
    // clamped to 607; a negative time counts as 0.
    const int64_t position = kLeft + 571 * std::max<int64_t>(timeUs, 0) / durationUs;
    return static_cast<int>(std::min<int64_t>(position, kRight));
}

int64_t TimeAt(int left, int64_t durationUs) {
    if (durationUs <= 0) {
        return 0;
    }
    // For a 57,000,000 µs video the step is 100,000, so column 607 asks for 569 × 100,000 =
    // 56,900,000 and column 37 gives −100,000, floored to 0.
    const int64_t step = RoundHalfEven(static_cast<double>(durationUs) / 570);
    return std::max<int64_t>(0, (std::clamp(left, kLeft, kRight) - kStart) * step);
}

} // namespace EffectSeekBar

void TEffectDialogLogic::Activate() {
    saved_ = settings_;
    // Select moves the knob again at once; this only sets a defined starting point.
    sliderLeft_ = EffectSlider::kCentre;
    Select(TEffectChoice::Lightness);
}

void TEffectDialogLogic::Cancel() {
    ChangeValues(saved_);
    sliderLeft_ = EffectSlider::PositionOf(current_, CurrentValue());
}

void TEffectDialogLogic::Select(TEffectChoice effect) {
    current_ = effect;
    sliderLeft_ = EffectSlider::PositionOf(effect, CurrentValue());
}

bool TEffectDialogLogic::MoveSlider(int left) {
    // The knob is stored clamped even when the value stays the same and false is returned.
    sliderLeft_ = std::clamp(left, EffectSlider::kLeft, EffectSlider::kRight);
    TEffectSettings values = settings_;
    EffectValue(values, current_) = EffectSlider::ValueAt(current_, sliderLeft_);
    // Knob moves that round to the same value change nothing, and the preview is not redrawn.
    if (values == settings_) {
        return false;
    }
    ChangeValues(values);
    return true;
}

void TEffectDialogLogic::Reset() {
    TEffectSettings values = settings_;
    EffectValue(values, current_) = 0;
    ChangeValues(values);
    // The origin is 316 for the signed effects and 108 for the others.
    sliderLeft_ = EffectSlider::Origin(current_);
}

void TEffectDialogLogic::ResetAll() {
    // The scratches are rebuilt only if the old-film value differed from the default.
    ChangeValues(TEffectSettings{});
    sliderLeft_ = EffectSlider::Origin(current_);
}

void TEffectDialogLogic::SetFlipH(bool on) {
    TEffectSettings values = settings_;
    values.FlipH = on ? 1 : 0;
    ChangeValues(values);
}

void TEffectDialogLogic::SetFlipV(bool on) {
    TEffectSettings values = settings_;
    values.FlipV = on ? 1 : 0;
    ChangeValues(values);
}

void TEffectDialogLogic::ChangeValues(const TEffectSettings& values) {
    // Compared before assigning; frameWidth_ is 0 until the dialog has shown a picture.
    const bool oldFilmChanged = values.OldFilm != settings_.OldFilm;
    settings_ = values;
    if (oldFilmChanged) {
        pass_.RebuildScratches(frameWidth_);
    }
}
