#include "media/engine/ShownPictures.h"

#include <cstdio>

namespace {

// The SDR picture every HDR source is shown as.
PictureColours Bt709() {
    return {AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCHROMA_LOC_LEFT};
}

// HDR to SDR: to linear light (100 cd/m² as SDR's white), to BT.709 primaries, Hable's curve for
// the highlights without desaturating them, then BT.709's own curve and matrix.
std::string ToneMapping(AVPixelFormat shown) {
    return std::string("zscale=transfer=linear:npl=100,format=gbrpf32le,zscale=primaries=bt709,"
                       "tonemap=tonemap=hable:desat=0,zscale=transfer=bt709:matrix=bt709:range=limited,"
                       "format=pix_fmts=") +
           av_get_pix_fmt_name(shown);
}

void AppendFilter(std::string& chain, const std::string& filter) {
    if (!filter.empty()) {
        chain += (chain.empty() ? "" : ",") + filter;
    }
}

} // namespace

AVPixelFormat ShownPictures::ShownFormat(AVPixelFormat decoded, const PictureColours& colours) {
    if (!colours.IsHdr()) {
        return decoded;
    }
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(decoded);
    if (descriptor != nullptr && descriptor->log2_chroma_w == 1) {
        return descriptor->log2_chroma_h == 1 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV422P;
    }
    return AV_PIX_FMT_YUV444P;
}

PictureColours ShownPictures::ShownColours(const PictureColours& colours) {
    return colours.IsHdr() ? Bt709() : colours;
}

AVFrame* ShownPictures::Show(AVFrame* frame, FramePtr& holder, std::string* error) {
    const PictureColours colours = ColoursOf(frame, streamTags_);
    Tag(frame, colours);
    const bool toneMap = colours.IsHdr();
    if (orientation_.IsUpright() && !toneMap) {
        return frame;
    }
    if ((frame->width != width_ || frame->height != height_ || frame->format != format_ ||
         toneMap != toneMapping_) &&
        !Build(frame, toneMap, error)) {
        return nullptr;
    }
    holder = NewFrame();
    if (holder == nullptr) {
        *error = "out of memory for a picture";
        return nullptr;
    }
    if (!graph_.Push(frame, error) || graph_.Pull(holder.get(), error) != 1) {
        if (error->empty()) {
            *error = "cannot prepare the picture for showing";
        }
        return nullptr;
    }
    if (toneMap) {
        Tag(holder.get(), Bt709());
    }
    return holder.get();
}

bool ShownPictures::Build(const AVFrame* frame, bool toneMap, std::string* error) {
    char source[256];
    std::snprintf(source, sizeof source, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d",
                  frame->width, frame->height, frame->format, timeBase_.num, timeBase_.den,
                  std::max(frame->sample_aspect_ratio.num, 0), std::max(frame->sample_aspect_ratio.den, 1));
    const auto format = static_cast<AVPixelFormat>(frame->format);
    std::string chain = orientation_.FilterChain();
    if (toneMap) {
        AppendFilter(chain, ToneMapping(ShownFormat(format, ColoursOf(frame))));
    } else {
        // Formats the turning filters cannot take are converted there and back, so the picture
        // keeps the format the rest of the chain was set up for.
        AppendFilter(chain, std::string("format=pix_fmts=") + av_get_pix_fmt_name(format));
    }
    if (!graph_.Build(true, source, chain, 0, error)) {
        return false;
    }
    width_ = frame->width;
    height_ = frame->height;
    format_ = frame->format;
    toneMapping_ = toneMap;
    return true;
}
