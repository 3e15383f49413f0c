// Where the old-film look gets its overlay film: a short clip of dust, grain and flicker, read one
// picture at a time. The shell wires an implementation over the media engine's decoder opened on
// Data/OldFilm.Dat; tests feed synthetic pictures. Called on the thread running the effect pass,
// one pass at a time.
#pragma once

#include "core/FastBmp.h"

class TFilmFrameSource {
public:
    virtual ~TFilmFrameSource() = default;

    // Decodes the next picture; false at the end of the film or when no picture could be decoded.
    virtual bool DecodeNextPicture() = 0;
    // True once decoding has run into the end of the film.
    virtual bool AtEnd() const = 0;
    // Goes back to the first picture; false when that is impossible.
    virtual bool Rewind() = 0;
    // The current picture as 24-bit B,G,R into `target`, which takes its size; false while there
    // is none.
    virtual bool CopyPicture(TFastBMP& target) = 0;
};
