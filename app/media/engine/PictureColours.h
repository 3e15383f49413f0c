// What a picture's numbers mean as colours: the matrix between Y,U,V and R,G,B, the range of the
// codes, the primaries, the transfer curve and where the chroma samples sit. Every conversion
// between Y,U,V and the program's B,G,R(,A) bitmaps, and every encoder, takes them from here, so
// that a colour picked for a watermark is the colour viewers see. Any thread.
#pragma once

#include <string>

#include "media/engine/FFmpeg.h"

struct PictureColours {
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVChromaLocation chromaLocation = AVCHROMA_LOC_UNSPECIFIED;

    bool FullRange() const { return range == AVCOL_RANGE_JPEG; }
    // High dynamic range: a PQ or HLG transfer curve.
    bool IsHdr() const;
    // True when both turn the same Y,U,V codes into the same R,G,B (matrix and range agree).
    bool SameCoding(const PictureColours& other) const {
        return matrix == other.matrix && range == other.range;
    }
    bool operator==(const PictureColours& other) const = default;
};

// The tags a frame, a stream or a codec carries, unknown fields left unspecified.
PictureColours TagsOf(const AVFrame* frame);
PictureColours TagsOf(const AVCodecParameters* stream);

// How players read a picture of this size and format that says nothing about its colours:
// BT.709 when it is HD (its longer side at least 1280 or its shorter side at least 720, so that
// turning it does not change the answer), else BT.601 with PAL primaries at 576 lines and NTSC
// ones below; full range for the J formats, limited otherwise; R,G,B formats are full-range RGB.
PictureColours GuessedColours(int width, int height, AVPixelFormat format);

// Every field of `tags` that is unknown filled from `fallback`, then from the guess for the
// picture's size and format. The J formats are full range whatever they say.
PictureColours ResolvedColours(PictureColours tags, const PictureColours& fallback, int width, int height,
                               AVPixelFormat format);
// The colours of a decoded frame: its own tags, else its stream's, else the guess.
PictureColours ColoursOf(const AVFrame* frame, const PictureColours& streamTags = {});

void Tag(AVFrame* frame, const PictureColours& colours);
void Tag(AVCodecContext* context, const PictureColours& colours);

// Makes a same-size scaler between a Y,U,V format and B,G,R(,A) use `colours` on its Y,U,V side
// (`toBitmap`: from Y,U,V to the bitmap, else back). Call after the context is initialised.
bool UseColours(SwsContext* context, const PictureColours& colours, bool toBitmap);

// True for R,G,B (and grey-free palette) formats, which have no matrix.
bool IsRgbFormat(AVPixelFormat format);

// The scale filter's names for a matrix ("bt709", "bt601", "bt2020", …) and a range ("tv", "pc").
std::string MatrixFilterName(AVColorSpace matrix);
std::string RangeFilterName(AVColorRange range);
