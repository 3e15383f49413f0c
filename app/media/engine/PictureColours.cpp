/*
 * Works out what a picture's numbers mean as colours and carries that description to frames,
 * encoder contexts, swscale contexts and scale-filter options. ResolvedColours is the core: each
 * field is settled on its own, taking the frame's tag, else the stream's, else GuessedColours for
 * the picture's size and format. Matrices are first narrowed by KnownMatrix, so only ones swscale
 * has coefficients for can win. ColoursOf is the usual entry for decoded frames; Tag, UseColours
 * and the filter-name helpers then apply the result.
 */
#include "media/engine/PictureColours.h"

#include <algorithm>

namespace {

// The J formats are the full-range variants of the planar Y,U,V layouts; their range comes from
// the format itself, which is why ResolvedColours ignores range tags for them.
bool IsJFormat(AVPixelFormat format) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return false;
    }
}

// Matrices swscale has coefficients for; others (YCgCo, ICtCp, …) are read as their nearest
// relative would be by most players.
AVColorSpace KnownMatrix(AVColorSpace matrix) {
    // ICtCp is folded into BT.2020 non-constant-luminance; every other matrix outside the list,
    // YCgCo included, becomes unspecified, so FirstKnown moves on to the next source as if no tag
    // were present.
    switch (matrix) {
    case AVCOL_SPC_RGB:
    case AVCOL_SPC_BT709:
    case AVCOL_SPC_FCC:
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_SMPTE240M:
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return matrix;
    case AVCOL_SPC_ICTCP:
        return AVCOL_SPC_BT2020_NCL;
    default:
        return AVCOL_SPC_UNSPECIFIED;
    }
}

// Gives the first of `tagged` and `fallback` that differs from `unknown`, else `guessed`
// unchecked; e.g. tagged unspecified and fallback BT709 gives BT709. Fields are resolved apart, so
// one frame may take its matrix from its tags and its transfer from the guess.
template <typename Field> Field FirstKnown(Field tagged, Field fallback, Field guessed, Field unknown) {
    return tagged != unknown ? tagged : (fallback != unknown ? fallback : guessed);
}

} // namespace

bool PictureColours::IsHdr() const {
    return transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67;
}

// A format with no descriptor counts as Y,U,V here.
bool IsRgbFormat(AVPixelFormat format) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor != nullptr && (descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) != 0;
}

PictureColours TagsOf(const AVFrame* frame) {
    return {frame->colorspace, frame->color_range, frame->color_primaries, frame->color_trc,
            frame->chroma_location};
}

PictureColours TagsOf(const AVCodecParameters* stream) {
    return {stream->color_space, stream->color_range, stream->color_primaries, stream->color_trc,
            stream->chroma_location};
}

// R,G,B formats get a fixed sRGB description (full range, BT.709 primaries, the IEC 61966-2-1
// curve) and return before the size checks, leaving the chroma location unspecified.
PictureColours GuessedColours(int width, int height, AVPixelFormat format) {
    PictureColours guess;
    if (IsRgbFormat(format)) {
        guess.matrix = AVCOL_SPC_RGB;
        guess.range = AVCOL_RANGE_JPEG;
        guess.primaries = AVCOL_PRI_BT709;
        guess.transfer = AVCOL_TRC_IEC61966_2_1;
        return guess;
    }
    const int longer = std::max(width, height);
    const int shorter = std::min(width, height);
    // Worked cases: 1920×1080 and a portrait 720×1280 both give BT.709; 720×576 has shorter side
    // 576 and gives BT470BG; 1024×576 is PAL too, as its longer side is under 1280; 640×480 falls
    // to SMPTE 170M.
    if (longer >= 1280 || shorter >= 720) {
        guess.matrix = AVCOL_SPC_BT709;
        guess.primaries = AVCOL_PRI_BT709;
        guess.transfer = AVCOL_TRC_BT709;
    } else if (shorter == 576) {
        guess.matrix = AVCOL_SPC_BT470BG;
        guess.primaries = AVCOL_PRI_BT470BG;
        guess.transfer = AVCOL_TRC_SMPTE170M;
    } else {
        guess.matrix = AVCOL_SPC_SMPTE170M;
        guess.primaries = AVCOL_PRI_SMPTE170M;
        guess.transfer = AVCOL_TRC_SMPTE170M;
    }
    guess.range = IsJFormat(format) ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    // Left-sited chroma is guessed only when chroma is halved horizontally (4:2:0, 4:2:2); 4:4:4,
    // 4:1:1 and formats without a descriptor keep the location unspecified.
    const bool halvedChroma = descriptor != nullptr && descriptor->log2_chroma_w == 1;
    guess.chromaLocation = halvedChroma ? AVCHROMA_LOC_LEFT : AVCHROMA_LOC_UNSPECIFIED;
    return guess;
}

PictureColours ResolvedColours(PictureColours tags, const PictureColours& fallback, int width, int height,
                               AVPixelFormat format) {
    const PictureColours guess = GuessedColours(width, height, format);
    if (IsRgbFormat(format)) {
        return guess; // R,G,B pictures have no matrix or range to choose
    }
    PictureColours resolved;
    resolved.matrix = FirstKnown(KnownMatrix(tags.matrix), KnownMatrix(fallback.matrix), guess.matrix,
                                 AVCOL_SPC_UNSPECIFIED);
    // J formats are full range even over a tag that says limited.
    resolved.range = IsJFormat(format)
                         ? AVCOL_RANGE_JPEG
                         : FirstKnown(tags.range, fallback.range, guess.range, AVCOL_RANGE_UNSPECIFIED);
    resolved.primaries =
        FirstKnown(tags.primaries, fallback.primaries, guess.primaries, AVCOL_PRI_UNSPECIFIED);
    resolved.transfer = FirstKnown(tags.transfer, fallback.transfer, guess.transfer, AVCOL_TRC_UNSPECIFIED);
    resolved.chromaLocation = FirstKnown(tags.chromaLocation, fallback.chromaLocation, guess.chromaLocation,
                                         AVCHROMA_LOC_UNSPECIFIED);
    return resolved;
}

PictureColours ColoursOf(const AVFrame* frame, const PictureColours& streamTags) {
    return ResolvedColours(TagsOf(frame), streamTags, frame->width, frame->height,
                           static_cast<AVPixelFormat>(frame->format));
}

void Tag(AVFrame* frame, const PictureColours& colours) {
    frame->colorspace = colours.matrix;
    frame->color_range = colours.range;
    frame->color_primaries = colours.primaries;
    frame->color_trc = colours.transfer;
    frame->chroma_location = colours.chromaLocation;
}

// The same five fields as the frame version; codec contexts name the chroma field
// chroma_sample_location.
void Tag(AVCodecContext* context, const PictureColours& colours) {
    context->colorspace = colours.matrix;
    context->color_range = colours.range;
    context->color_primaries = colours.primaries;
    context->color_trc = colours.transfer;
    context->chroma_sample_location = colours.chromaLocation;
}

// Reads the scaler's current details first so that brightness, contrast, saturation and the bitmap
// side's table and range go back unchanged; only the Y,U,V side's table and full-range flag are
// replaced.
bool UseColours(SwsContext* context, const PictureColours& colours, bool toBitmap) {
    int *sourceTable = nullptr, *targetTable = nullptr;
    int sourceFull = 0, targetFull = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(context, &sourceTable, &sourceFull, &targetTable, &targetFull, &brightness,
                                 &contrast, &saturation) < 0) {
        return true; // a conversion without a matrix (R,G,B to R,G,B)
    }
    const int* table = sws_getCoefficients(colours.matrix);
    // Only JPEG range sets the full flag, so an unspecified range is converted as limited.
    const int full = colours.FullRange() ? 1 : 0;
    // The bitmap side keeps what the scaler chose for it; only the Y,U,V side is described.
    if (toBitmap) {
        return sws_setColorspaceDetails(context, table, full, targetTable, targetFull, brightness, contrast,
                                        saturation) >= 0;
    }
    // The other direction: the Y,U,V picture is the target, so the source side is passed back as
    // it was read.
    return sws_setColorspaceDetails(context, sourceTable, sourceFull, table, full, brightness, contrast,
                                    saturation) >= 0;
}

// Anything not listed, SMPTE 170M and BT470BG included, gives bt601; both BT.2020 variants share
// one name.
std::string MatrixFilterName(AVColorSpace matrix) {
    switch (matrix) {
    case AVCOL_SPC_BT709:
        return "bt709";
    case AVCOL_SPC_FCC:
        return "fcc";
    case AVCOL_SPC_SMPTE240M:
        return "smpte240m";
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return "bt2020";
    default:
        return "bt601";
    }
}

// Only JPEG range is pc; unspecified and MPEG both give tv.
std::string RangeFilterName(AVColorRange range) {
    return range == AVCOL_RANGE_JPEG ? "pc" : "tv";
}
