#include "media/engine/OutputColours.h"

namespace {

// Codecs whose own stream says which matrix its pictures use (players read it from there).
bool CarriesMatrix(AVCodecID codec) {
    switch (codec) {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_VP9:
    case AV_CODEC_ID_AV1:
    case AV_CODEC_ID_PRORES:
        return true;
    default:
        return false;
    }
}

// Codecs whose own stream can say its codes are full range.
bool CarriesFullRange(AVCodecID codec) {
    switch (codec) {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
    case AV_CODEC_ID_VP9:
    case AV_CODEC_ID_AV1:
        return true;
    default:
        return false;
    }
}

} // namespace

PictureColours OutputColours(const PictureColours& colours, AVCodecID codec, int width, int height,
                             AVPixelFormat format) {
    PictureColours output = GuessedColours(width, height, format);
    if (IsRgbFormat(format) || colours.matrix == AVCOL_SPC_RGB) {
        return output; // R,G,B pictures get the matrix players expect at the output's size
    }
    if (CarriesMatrix(codec)) {
        output.matrix = colours.matrix;
        output.primaries = colours.primaries;
        output.transfer = colours.transfer;
        output.chromaLocation = colours.chromaLocation;
    }
    if (colours.FullRange() && CarriesFullRange(codec)) {
        output.range = AVCOL_RANGE_JPEG;
    }
    return output;
}

std::string ColourConversion(const PictureColours& toColours, int width, int height) {
    std::string filter = "scale=";
    if (width > 0 && height > 0) {
        filter += "w=" + std::to_string(width) + ":h=" + std::to_string(height) + ":";
    }
    return filter + "out_color_matrix=" + MatrixFilterName(toColours.matrix) +
           ":out_range=" + RangeFilterName(toColours.range);
}
