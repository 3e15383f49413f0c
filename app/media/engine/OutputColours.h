// The colours a converted video is written in, and the scale filter that brings its pictures
// there. A player reads an output by its tags when its codec carries them and by the guess for
// its size otherwise, so the output keeps the source's colours where its codec can say so and
// takes the guess where it cannot. Any thread.
#pragma once

#include <string>

#include "media/engine/PictureColours.h"

// The colours of an output of `width` × `height` in `format` encoded by `codec`, whose pictures
// have `colours` (those of the source they were drawn on, as shown).
PictureColours OutputColours(const PictureColours& colours, AVCodecID codec, int width, int height,
                             AVPixelFormat format);

// A scale filter that converts pictures to `toColours`, resized to width × height when both are
// above 0 ("scale=w=640:h=360:out_color_matrix=bt709:out_range=tv"). What the pictures are in
// comes from each picture's own tags, which ShownPictures has filled in; the pixel format is left
// to the format filter after it.
std::string ColourConversion(const PictureColours& toColours, int width, int height);
