// One scratch of the old-film look: a one-pixel vertical line that drifts sideways a little each
// frame and dies after a number of frames. The scratch list of TOldFilm owns its lines; a line is
// drawn and moved on the thread running the effect pass.
#pragma once

#include <cstdint>
#include <memory>

#include "core/FastBmp.h"
#include "layers/EffectRandom.h"

struct TScratchColour {
    uint8_t B = 0;
    uint8_t G = 0;
    uint8_t R = 0;
};

class TOLDLine {
public:
    bool Dead = false;
    int32_t Life = 0; // frames left
    double X = 0;     // column in pixels
    double DX = 0;    // movement per frame
    TScratchColour Color;

    TOLDLine() = default;
    TOLDLine(const TOLDLine&) = delete;
    TOLDLine& operator=(const TOLDLine&) = delete;

    // A new black scratch at a random column of a frame `frameWidth` pixels wide, living 10..99
    // frames and moving −1.0..0.8 pixels per frame in steps of 0.2.
    static TOLDLine* New(int frameWidth, TEffectRandom& random);

    // The column the next Draw paints (may lie outside the bitmap once the line has drifted off).
    int Column() const;
    // Paints the line at Column() from the top row to the bottom row (nothing when the column is
    // outside the bitmap), then moves it by DX and counts one frame off its life.
    virtual void Draw(TFastBMP& bitmap);
    // Frees the line. The only way a line is disposed of.
    virtual void FreeLine();

protected:
    virtual ~TOLDLine() = default;
};

// Owning pointer that disposes of its line through FreeLine.
struct TOLDLineFreer {
    void operator()(TOLDLine* line) const { line->FreeLine(); }
};
using TOLDLinePtr = std::unique_ptr<TOLDLine, TOLDLineFreer>;
