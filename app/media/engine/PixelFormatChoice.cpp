/*
 * Picks an encoder's input pixel format: a user-named one by name, else the source when the
 * encoder lists no formats, else the closest entry of the encoder's list, narrowed to 8-bit 4:2:0
 * entries when the encoder counts as one made for 8-bit delivery.
 */
#include "media/engine/PixelFormatChoice.h"

#include <vector>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

// Planar or semi-planar Y'CbCr with 8-bit samples, chroma halved both ways, no alpha.
bool IsEightBit420(AVPixelFormat format) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    // Any of these flags rules a format out; together with three 8-bit components and both chroma
    // shifts of 1 this keeps layouts such as yuv420p, yuvj420p and nv12.
    constexpr uint64_t kOtherKinds = AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_ALPHA | AV_PIX_FMT_FLAG_PAL |
                                     AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL |
                                     AV_PIX_FMT_FLAG_FLOAT;
    return descriptor != nullptr && (descriptor->flags & kOtherKinds) == 0 &&
           descriptor->nb_components == 3 && descriptor->comp[0].depth == 8 &&
           descriptor->log2_chroma_w == 1 && descriptor->log2_chroma_h == 1;
}

// Codecs whose main profile carries 10 bits, so that their players decode it too.
bool TenBitInMainProfile(AVCodecID codec) {
    return codec == AV_CODEC_ID_HEVC || codec == AV_CODEC_ID_AV1;
}

bool LosslessOnly(const AVCodec* encoder) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(encoder->id);
    return descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_LOSSLESS) != 0 &&
           (descriptor->props & AV_CODEC_PROP_LOSSY) == 0;
}

} // namespace

AVPixelFormat EncoderPixelFormat(const AVCodec* encoder, AVPixelFormat source, const std::string& chosen) {
    if (!chosen.empty()) {
        // An unknown name gives AV_PIX_FMT_NONE, which is returned as it is.
        return av_get_pix_fmt(chosen.c_str());
    }
    if (encoder->pix_fmts == nullptr) {
        return source;
    }
    // Only the first listed format decides: a list starting with yuv420p qualifies unless the
    // codec is HEVC or AV1 or lossless only, while a list starting with any other format is kept
    // whole.
    const bool eightBitDelivery =
        IsEightBit420(encoder->pix_fmts[0]) && !TenBitInMainProfile(encoder->id) && !LosslessOnly(encoder);
    std::vector<AVPixelFormat> allowed;
    for (const AVPixelFormat* format = encoder->pix_fmts; *format != AV_PIX_FMT_NONE; ++format) {
        if (!eightBitDelivery || IsEightBit420(*format)) {
            allowed.push_back(*format);
        }
    }
    // The list must end in AV_PIX_FMT_NONE for avcodec_find_best_pix_fmt_of_list; with no alpha
    // asked for, it gives the entry losing least against the source.
    allowed.push_back(AV_PIX_FMT_NONE);
    return avcodec_find_best_pix_fmt_of_list(allowed.data(), source, 0, nullptr);
}
