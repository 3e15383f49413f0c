// The old-film look, the first step of the effect pass: wandering black scratches that break up a
// little, and the overlay film of dust, grain and flicker multiplied over the frame. The scratches
// and the film's position persist from frame to frame, so scratches wander across a video and the
// film runs on (wrapping at its end).
//
// Owned by the effect pass; runs on whichever thread runs the pass, one frame at a time. The film
// source is borrowed: whoever sets it keeps it alive while the pass may run.
#pragma once

#include <functional>
#include <vector>

#include "core/FastBmp.h"
#include "core/FilmFrameSource.h"
#include "layers/EffectRandom.h"
#include "layers/ScratchLine.h"

class TOldFilm {
public:
    explicit TOldFilm(TEffectRandom& random) : random_(random) {}

    // The overlay film, or nullptr for none (the scratches and the faded colour remain).
    void SetFilm(TFilmFrameSource* film) { film_ = film; }
    // Frees every scratch and makes `count` new ones on a frame `frameWidth` pixels wide.
    void RebuildScratches(int count, int frameWidth);
    const std::vector<TOLDLinePtr>& Scratches() const { return scratches_; }

    // Scratches, their break-up and the overlay film on `frame` (24- or 32-bit) in place, with
    // `count` scratches (the list is rebuilt first when it holds another number). `processMessages`
    // runs while waiting for the film after a failed decode; it may be empty.
    void Apply(TFastBMP& frame, int count, const std::function<void()>& processMessages);

    // False when the last Apply had no film picture to lay over the frame (no film, or one that
    // could not be decoded even after rewinding); that frame then got no overlay.
    bool FilmShown() const { return filmShown_; }

private:
    // The colour bytes under the scratches before they are drawn, one column at a time.
    struct TColumnCopy {
        int Column = 0;
        std::vector<uint8_t> Bytes; // height × 3: B,G,R of each row
    };

    std::vector<TColumnCopy> SaveScratchedColumns(const TFastBMP& frame) const;
    void DrawScratches(TFastBMP& frame);
    void BreakUpScratches(TFastBMP& frame, const std::vector<TColumnCopy>& unscratched);
    bool AdvanceFilm(const std::function<void()>& processMessages);
    bool NextFilmPicture(const std::function<void()>& processMessages);

    TEffectRandom& random_;
    TFilmFrameSource* film_ = nullptr;
    std::vector<TOLDLinePtr> scratches_;
    TFastBMP filmPicture_;
    bool filmShown_ = false;
};
