// The effect pass: applies the whole-frame effects of TEffectSettings to a frame after the layers
// have been drawn. The preview player and the encoder call ApplyEffects from their own threads for
// every frame; the effect dialog calls it on the main thread for its preview.
//
// The pass is owned by the program state next to the settings it reads; it keeps the scratches,
// the overlay film's position and the random generator from frame to frame, so one pass runs at a
// time. Entering a pass takes it atomically: the player and the dialog use TryApplyEffects and skip
// a frame while another pass runs; the encoder uses ApplyEffects, which waits for its turn.
#pragma once

#include <atomic>
#include <functional>

#include "core/FastBmp.h"
#include "core/FilmFrameSource.h"
#include "core/ThreadCheck.h"
#include "layers/EffectRandom.h"
#include "layers/EffectSettings.h"
#include "layers/OldFilm.h"

class TEffectPass {
public:
    // `settings` belongs to the caller and must outlive the pass.
    explicit TEffectPass(const TEffectSettings& settings);

    // The calls that change the pass's state (the film, the scratches, the generator) are made
    // while no other thread runs a pass: the preview is stopped first.

    // The overlay film of the old-film look (borrowed; nullptr for none).
    void SetFilm(TFilmFrameSource* film) {
        const TDrawingHold changing(owner_, "TEffectPass::SetFilm");
        oldFilm_.SetFilm(film);
    }
    // Runs at the start of every pass, on the pass's thread, to keep windows responsive. The
    // default processes the Qt events when the pass runs on the main thread and does nothing on
    // other threads.
    void SetProcessMessages(std::function<void()> processMessages);
    // New scratches for the current old-film value on a frame `frameWidth` pixels wide; the effect
    // dialog calls it whenever that value changes.
    void RebuildScratches(int frameWidth);
    // Makes the random effects repeatable (tests, benchmarks).
    void SeedRandom(uint64_t seed) {
        const TDrawingHold changing(owner_, "TEffectPass::SeedRandom");
        random_.Seed(seed);
    }

    // Applies every effect whose value is not 0 to `frame` (24-bit B,G,R or 32-bit B,G,R,A; alpha
    // is kept). With `final` true the frame's pixels change; with `final` false the result goes to
    // PreviewImage() and the frame is left as it was. With every value 0 the frame stays
    // bit-identical. Waits while a pass runs on another thread; never call it from inside a pass
    // (from the process-messages callback), which would wait for itself.
    void ApplyEffects(TFastBMP& frame, bool final);
    // The same pass, unless one is running already: then nothing happens and the result is false.
    bool TryApplyEffects(TFastBMP& frame, bool final);

    // True while a pass runs (readable from any thread). Only a snapshot: a caller that wants to
    // skip a busy pass uses TryApplyEffects, since another pass may start right after this returns.
    bool Busy() const { return busy_.load(); }
    // The last result of a pass with `final` false, the frame's size and depth.
    const TFastBMP& PreviewImage() const { return preview_; }
    const TOldFilm& OldFilm() const { return oldFilm_; }

private:
    // Runs the effects; the caller holds busy_.
    void RunPass(TFastBMP& frame, bool final);

    const TEffectSettings& settings_;
    TEffectRandom random_;
    TOldFilm oldFilm_{random_};
    std::function<void()> processMessages_;
    std::atomic<bool> busy_{false};
    // Taken by a running pass and by the calls that change its state, to check the rule above.
    [[no_unique_address]] TDrawingOwner owner_;
    TFastBMP preview_;
};

// The effects after the old-film step, in their fixed order (flips, lightness, contrast,
// saturation, mosaic, blur, sharpen, emboss, noise, the old film's faded colour), on `frame` in
// place. Values of 0 are skipped.
void ApplyFrameEffects(TFastBMP& frame, const TEffectSettings& values, TEffectRandom& random);
