/*
 * Converts a premultiplied B,G,R,A drawing into per-plane Y,U,V codes and keep factors, then
 * writes them over frames. Build records the frame's size, format and colours, which Fits later
 * compares, and splits the drawing's areas into Parts, each holding three planes. LayOnto walks
 * those planes row by row and hands each row to LayRow. CanLayOnto decides which formats Build and
 * LayOnto may be used with, since both rely on one byte per sample in three planes.
 */
#include "media/engine/YuvOverlay.h"

#include <algorithm>
#include <cmath>

#include "core/MergedAreas.h"
#include "media/engine/OverlayRows.h"

namespace {

// R,G,B (0..1) to Y,U,V codes: the matrix's luma weights and the range's offsets and scales.
struct Coding {
    double kr, kb;
    double yOffset, yScale, chromaScale;
};

// The matrix as the scaler reads it (sws_getCoefficients): BT.601 for every matrix it does not know.
Coding CodingOf(const PictureColours& colours) {
    // Defaults: BT.601 luma weights with limited range (Y from 16 over 219 steps, chroma over 224
    // steps).
    Coding coding{0.299, 0.114, 16, 219, 224};
    switch (colours.matrix) {
    case AVCOL_SPC_BT709:
        coding.kr = 0.2126, coding.kb = 0.0722;
        break;
    case AVCOL_SPC_FCC:
        coding.kr = 0.30, coding.kb = 0.11;
        break;
    case AVCOL_SPC_SMPTE240M:
        coding.kr = 0.212, coding.kb = 0.087;
        break;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        coding.kr = 0.2627, coding.kb = 0.0593;
        break;
    default:
        break;
    }
    if (colours.FullRange()) {
        coding.yOffset = 0, coding.yScale = 255, coding.chromaScale = 255;
    }
    return coding;
}

uint8_t Code(double value) {
    // Rounds to the nearest code and pins it to 0..255: -3.2 gives 0, 260.4 gives 255.
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// One pixel of the drawing in premultiplied codes: Y, U, V and the coverage (0..1).
struct Premultiplied {
    double y, u, v, coverage;
};

// Pixels are in B,G,R,A byte order. Offsets are scaled by coverage so that the results stay
// premultiplied: opaque white in limited range gives Y 16+219 = 235 and U, V 128, while
// half-covered black gives Y 8 and U, V 64.
Premultiplied ToCodes(const uint8_t* pixel, const Coding& coding) {
    const double coverage = pixel[3] / 255.0;
    const double b = pixel[0] / 255.0, g = pixel[1] / 255.0, r = pixel[2] / 255.0;
    const double luma = coding.kr * r + (1 - coding.kr - coding.kb) * g + coding.kb * b;
    return {coverage * coding.yOffset + coding.yScale * luma,
            coverage * 128 + coding.chromaScale * (b - luma) / (2 * (1 - coding.kb)),
            coverage * 128 + coding.chromaScale * (r - luma) / (2 * (1 - coding.kr)), coverage};
}

} // namespace

bool YuvOverlay::CanLayOnto(const AVFrame* frame) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    // Rejects RGB, palette, hardware, bitstream and big-endian formats, anything other than three
    // components, and chroma reduced more than twofold in either direction.
    if (descriptor == nullptr || descriptor->nb_components != 3 || descriptor->log2_chroma_w > 1 ||
        descriptor->log2_chroma_h > 1 ||
        (descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL |
                              AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_BE)) != 0) {
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        const AVComponentDescriptor& component = descriptor->comp[c];
        // Each component must fill its own plane, one byte per sample, unshifted and at offset 0,
        // so plane p can be addressed directly as bytes.
        if (component.plane != c || component.step != 1 || component.depth != 8 || component.shift != 0 ||
            component.offset != 0) {
            return false;
        }
    }
    return frame->width > 0 && frame->height > 0;
}

bool YuvOverlay::Fits(const AVFrame* frame) const {
    return frame->width == width_ && frame->height == height_ && frame->format == format_ &&
           ColoursOf(frame) == colours_;
}

bool YuvOverlay::Build(const TFastBMP& drawing, const std::vector<QRect>& areas, const AVFrame* frame) {
    // Clears the old parts first, so a failed build leaves the overlay Empty.
    parts_.clear();
    width_ = frame->width;
    height_ = frame->height;
    format_ = static_cast<AVPixelFormat>(frame->format);
    colours_ = ColoursOf(frame);
    const Coding coding = CodingOf(colours_);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format_);
    const int shiftX = descriptor->log2_chroma_w, shiftY = descriptor->log2_chroma_h;
    try {
        for (const QRect& area : MergedAreas(areas, QRect(0, 0, width_, height_), 2)) {
            Part part{area, {}};
            for (int p = 0; p < 3; ++p) {
                Plane& plane = part.planes[p];
                // Chroma sizes round up: an area 5 pixels wide with shift 1 gives 3 chroma
                // columns.
                plane.width = p == 0 ? area.width() : AV_CEIL_RSHIFT(area.width(), shiftX);
                plane.height = p == 0 ? area.height() : AV_CEIL_RSHIFT(area.height(), shiftY);
                plane.code.assign(static_cast<size_t>(plane.width) * plane.height, 0);
                // Code 0 with keep 255 is the default for every sample, so anything the drawing
                // leaves uncovered keeps the frame's bytes.
                plane.keep.assign(plane.code.size(), 255);
            }
            // Sums of the premultiplied chroma and the coverage over each chroma sample's pixels.
            const size_t samples = part.planes[1].code.size();
            std::vector<double> sumU(samples), sumV(samples), sumCoverage(samples);
            std::vector<int> pixels(samples);
            for (int y = 0; y < area.height(); ++y) {
                const uint8_t* pixel = drawing.Pixel(area.left(), area.top() + y);
                for (int x = 0; x < area.width(); ++x, pixel += 4) {
                    // In 4:2:0, pixel (3,5) of the area falls in chroma row 2, column 1. Areas lie
                    // on the chroma grid, so this matches the frame's own samples.
                    const size_t sample =
                        static_cast<size_t>(y >> shiftY) * part.planes[1].width + (x >> shiftX);
                    // Blank pixels still count toward the mean. If only one of four pixels is
                    // fully covered, the sample's keep is 255 − 63.75, which rounds to 191.
                    ++pixels[sample];
                    if ((pixel[0] | pixel[1] | pixel[2] | pixel[3]) == 0) {
                        continue; // nothing drawn: the picture shows as it is
                    }
                    const Premultiplied codes = ToCodes(pixel, coding);
                    const size_t at = static_cast<size_t>(y) * area.width() + x;
                    part.planes[0].code[at] = Code(codes.y);
                    part.planes[0].keep[at] = static_cast<uint8_t>(255 - pixel[3]);
                    sumU[sample] += codes.u;
                    sumV[sample] += codes.v;
                    sumCoverage[sample] += codes.coverage;
                }
            }
            for (size_t sample = 0; sample < samples; ++sample) {
                // The count is never zero, because the chroma size is rounded up and every sample
                // therefore holds at least one pixel.
                const double count = pixels[sample];
                part.planes[1].code[sample] = Code(sumU[sample] / count);
                part.planes[2].code[sample] = Code(sumV[sample] / count);
                const uint8_t keep = Code(255 - 255 * sumCoverage[sample] / count);
                part.planes[1].keep[sample] = part.planes[2].keep[sample] = keep;
            }
            parts_.push_back(std::move(part));
        }
    } catch (const std::bad_alloc&) {
        parts_.clear();
        return false;
    }
    return true;
}

void YuvOverlay::LayOnto(AVFrame* frame) const {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format_);
    for (const Part& part : parts_) {
        for (int p = 0; p < 3; ++p) {
            const Plane& plane = part.planes[p];
            // Chroma offsets are the luma offsets shifted down, and they are exact because areas
            // lie on the chroma grid.
            const int left = p == 0 ? part.area.left() : part.area.left() >> descriptor->log2_chroma_w;
            const int top = p == 0 ? part.area.top() : part.area.top() >> descriptor->log2_chroma_h;
            for (int row = 0; row < plane.height; ++row) {
                // Rows are stepped with the frame's linesize, which may be larger than the plane's
                // width.
                uint8_t* target =
                    frame->data[p] + static_cast<ptrdiff_t>(top + row) * frame->linesize[p] + left;
                const size_t at = static_cast<size_t>(row) * plane.width;
                LayRow(target, plane.code.data() + at, plane.keep.data() + at, plane.width);
            }
        }
    }
}
