/*
 * Runs the whole-frame effects of a settings block on a frame, one pass at a time. A caller enters
 * through ApplyEffects, which waits for the busy flag, or TryApplyEffects, which gives up. A scope
 * guard releases the flag even when an effect throws. RunPass then clamps the settings once, works
 * on a copy when the result is only a preview, runs the old-film overlay, then the fixed chain in
 * ApplyFrameEffects.
 */
#include "layers/EffectPass.h"

#include <algorithm>

#include <QCoreApplication>
#include <QThread>

#include "layers/AreaEffects.h"
#include "layers/PixelEffects.h"

namespace {

// The default callback pumps Qt events only on the application's own thread and does nothing when
// no application object exists.
void ProcessMessagesOnMainThread() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application != nullptr && QThread::currentThread() == application->thread()) {
        QCoreApplication::processEvents();
    }
}

// Holds the pass, taken with `busy` by the caller, until the end of the scope, also when an effect
// throws; then wakes a caller waiting for it.
class TPassHold {
public:
    explicit TPassHold(std::atomic<bool>& busy) : busy_(busy) {}
    ~TPassHold() {
        // The release store pairs with the acquire exchange in TryTake, so the next pass sees
        // everything this pass wrote; notify_all wakes callers blocked in busy_.wait.
        busy_.store(false, std::memory_order_release);
        busy_.notify_all();
    }
    TPassHold(const TPassHold&) = delete;
    TPassHold& operator=(const TPassHold&) = delete;

private:
    std::atomic<bool>& busy_;
};

// True when the pass was free and is now taken by this caller.
bool TryTake(std::atomic<bool>& busy) {
    // exchange returns the previous value, so false means the flag was free and this call set it.
    return !busy.exchange(true, std::memory_order_acquire);
}

// The values limited to the ranges the effects are made for.
TEffectSettings Clamped(const TEffectSettings& v) {
    TEffectSettings c;
    c.FlipH = v.FlipH != 0;
    c.FlipV = v.FlipV != 0;
    // Out-of-range values are pinned to the nearest limit: Lightness 300 becomes 255, Mosaic −5
    // becomes 0.
    c.Lightness = std::clamp(v.Lightness, -255, 255);
    c.Contrast = std::clamp(v.Contrast, -255, 255);
    c.Saturation = std::clamp(v.Saturation, -255, 255);
    c.Mosaic = std::clamp(v.Mosaic, 0, 100);
    c.Blur = std::clamp(v.Blur, 0, 10);
    c.Sharpen = std::clamp(v.Sharpen, 0, 10);
    c.Emboss = std::clamp(v.Emboss, 0, 10);
    c.Noise = std::clamp(v.Noise, 0, 255);
    c.OldFilm = std::clamp(v.OldFilm, 0, 10);
    return c;
}

} // namespace

TEffectPass::TEffectPass(const TEffectSettings& settings)
    : settings_(settings), processMessages_(ProcessMessagesOnMainThread) {}

void TEffectPass::SetProcessMessages(std::function<void()> processMessages) {
    processMessages_ = std::move(processMessages);
}

void TEffectPass::RebuildScratches(int frameWidth) {
    const TDrawingHold changing(owner_, "TEffectPass::RebuildScratches");
    oldFilm_.RebuildScratches(Clamped(settings_).OldFilm, frameWidth);
}

void TEffectPass::ApplyEffects(TFastBMP& frame, bool final) {
    // A loop, because another waiter may take the flag between the wake-up and the exchange; wait
    // returns once busy_ is no longer true.
    while (!TryTake(busy_)) {
        busy_.wait(true, std::memory_order_relaxed);
    }
    const TPassHold hold(busy_);
    RunPass(frame, final);
}

bool TEffectPass::TryApplyEffects(TFastBMP& frame, bool final) {
    if (!TryTake(busy_)) {
        return false;
    }
    const TPassHold hold(busy_);
    RunPass(frame, final);
    return true;
}

void TEffectPass::RunPass(TFastBMP& frame, bool final) {
    const TDrawingHold running(owner_, "the effect pass");
    if (processMessages_) {
        processMessages_();
    }
    // One consistent set of values for the whole frame.
    const TEffectSettings values = Clamped(settings_);
    TFastBMP* work = &frame;
    // With final false, preview_ is overwritten with a copy and every effect runs on it, leaving
    // the frame untouched.
    if (!final) {
        preview_ = frame;
        work = &preview_;
    }
    if (values.OldFilm != 0) {
        oldFilm_.Apply(*work, values.OldFilm, processMessages_);
    }
    ApplyFrameEffects(*work, values, random_);
}

void ApplyFrameEffects(TFastBMP& frame, const TEffectSettings& settings, TEffectRandom& random) {
    const TEffectSettings values = Clamped(settings);
    if (values.FlipH != 0) {
        FlipHorizontal(frame);
    }
    if (values.FlipV != 0) {
        FlipVertical(frame);
    }
    if (values.Lightness != 0) {
        ApplyLightness(frame, values.Lightness);
    }
    if (values.Contrast != 0) {
        ApplyContrast(frame, values.Contrast);
    }
    if (values.Saturation != 0) {
        // The offset moves saturation into 0..510: −255 becomes 0 and +100 becomes 355.
        ApplySaturation(frame, values.Saturation + 255);
    }
    if (values.Mosaic != 0) {
        ApplyMosaic(frame, values.Mosaic);
    }
    if (values.Blur != 0) {
        ApplyBlur(frame, values.Blur);
    }
    if (values.Sharpen != 0) {
        ApplySharpen(frame, values.Sharpen);
    }
    if (values.Emboss != 0) {
        ApplyEmboss(frame);
    }
    if (values.Noise != 0) {
        ApplyNoise(frame, values.Noise, random);
    }
    if (values.OldFilm != 0) {
        // The faded colour lowers saturation as the old-film value rises: value 4 gives 255 − 100
        // = 155.
        ApplySaturation(frame, std::max(0, 255 - 25 * values.OldFilm));
    }
}
