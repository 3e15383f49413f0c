/*
 * Moves pictures between FFmpeg frames and the program's B,G,R(,A) bitmaps with swscale, each by
 * the colours ColoursOf resolves for the frame. Whole-picture reads use a single-threaded or a
 * slice-threaded same-size scaler and pooled frames. Area reads and writes use per-size scalers
 * held in two small lists, one per direction, found through KeptFor. Writes never let the scaler
 * touch the destination frame: they convert into a per-size scratch picture, and CopyArea copies
 * its rows into place at a position AlignedArea has put on whole chroma samples.
 */
#include "media/engine/PictureConverter.h"

#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
}

namespace {

// Only 4 selects BGRA; any other count, not just 3, gives BGR24.
AVPixelFormat BitmapFormat(int bytesPerPixel) {
    return bytesPerPixel == 4 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
}

// Where pixel (x, y) starts in each plane of `frame`; x and y lie on whole chroma samples.
void PlanePointers(AVFrame* frame, int x, int y, uint8_t* pointers[4]) {
    // For each plane, takes the first component stored in it and offsets by rows × linesize plus
    // columns × that component's step; chroma components of Y,U,V formats use x and y shifted by
    // the subsampling, e.g. (16, 8) in 4:2:0 lands at (8, 4) in U and V. Planes with no component
    // or no data stay null.
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    const bool yuv = (descriptor->flags & AV_PIX_FMT_FLAG_RGB) == 0;
    for (int plane = 0; plane < 4; ++plane) {
        pointers[plane] = nullptr;
        for (int c = 0; c < descriptor->nb_components; ++c) {
            const AVComponentDescriptor& component = descriptor->comp[c];
            if (component.plane != plane || frame->data[plane] == nullptr) {
                continue;
            }
            const bool chroma = yuv && (c == 1 || c == 2);
            const int px = chroma ? x >> descriptor->log2_chroma_w : x;
            const int py = chroma ? y >> descriptor->log2_chroma_h : y;
            pointers[plane] = frame->data[plane] + static_cast<ptrdiff_t>(py) * frame->linesize[plane] +
                              static_cast<ptrdiff_t>(px) * component.step;
            break;
        }
    }
}

// Copies the whole of `from` into `to` with its top-left corner at (x, y), on whole chroma samples.
void CopyArea(const AVFrame* from, AVFrame* to, int x, int y) {
    const auto format = static_cast<AVPixelFormat>(from->format);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    uint8_t* targets[4];
    PlanePointers(to, x, y, targets);
    // The loop stops at the first null plane, so planes are taken to follow one another from plane
    // 0. Chroma row counts round up, so an odd height still copies the last half-covered chroma
    // row; each row copies the source's line width in bytes and none of its padding.
    for (int plane = 0; plane < 4 && targets[plane] != nullptr; ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        const int rows = chroma ? AV_CEIL_RSHIFT(from->height, descriptor->log2_chroma_h) : from->height;
        const int bytes = av_image_get_linesize(format, from->width, plane);
        for (int row = 0; row < rows; ++row) {
            std::memcpy(targets[plane] + static_cast<ptrdiff_t>(row) * to->linesize[plane],
                        from->data[plane] + static_cast<ptrdiff_t>(row) * from->linesize[plane], bytes);
        }
    }
}

} // namespace

// Excludes bitstream, paletted and hardware formats, which have no plain per-pixel bytes for
// PlanePointers and CopyArea to address, as well as any format swscale cannot write.
bool PictureConverter::CanWriteArea(AVPixelFormat format) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor != nullptr &&
           (descriptor->flags &
            (AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)) == 0 &&
           sws_isSupportedOutput(format);
}

QRect AlignedArea(QRect area, AVPixelFormat format, int width, int height) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    const int stepX = 1 << descriptor->log2_chroma_w;
    const int stepY = 1 << descriptor->log2_chroma_h;
    area = area.intersected(QRect(0, 0, width, height));
    if (area.isEmpty()) {
        return {};
    }
    const int left = area.left() / stepX * stepX;
    const int top = area.top() / stepY * stepY;
    const int right = std::min(width, (area.right() + stepX) / stepX * stepX);
    const int bottom = std::min(height, (area.bottom() + stepY) / stepY * stepY);
    return QRect(left, top, right - left, bottom - top);
}

// Fails when no scaler can be set up, no pooled frame is had or sws_scale reports no rows.
bool PictureConverter::ToBitmap(const AVFrame* frame, TFastBMP& target) {
    const AVPixelFormat format = BitmapFormat(target.BytesPerPixel());
    SwsContext* context = toBitmap_.For(frame->width, frame->height,
                                        static_cast<AVPixelFormat>(frame->format), format, ColoursOf(frame));
    if (context == nullptr) {
        return false;
    }
    // The scaler's vector code writes past the end of rows for many widths, and our bitmaps have
    // no room for that: convert into a picture with FFmpeg's padding, then copy the rows over.
    FramePtr converted = PooledFrame(bitmaps_, frame->width, frame->height, format);
    if (converted == nullptr || sws_scale(context, frame->data, frame->linesize, 0, frame->height,
                                          converted->data, converted->linesize) <= 0) {
        return false;
    }
    // Copies only width × bytes per pixel of each row; e.g. 1918 wide at 4 bytes is 7672 bytes,
    // whatever the padded frame's linesize is.
    const size_t rowBytes = static_cast<size_t>(frame->width) * target.BytesPerPixel();
    for (int y = 0; y < frame->height; ++y) {
        std::memcpy(target.Row(y), converted->data[0] + static_cast<ptrdiff_t>(y) * converted->linesize[0],
                    rowBytes);
    }
    return true;
}

// Unlike ToBitmap, the pooled frame itself is returned; kAllProcessors gives this scaler its slice
// threads, and sws_scale_frame signals failure with a negative value.
FramePtr PictureConverter::ToBitmapFrame(const AVFrame* frame, int bytesPerPixel) {
    const AVPixelFormat format = BitmapFormat(bytesPerPixel);
    SwsContext* context =
        threadedToBitmap_.For(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), format,
                              ColoursOf(frame), kAllProcessors);
    if (context == nullptr) {
        return nullptr;
    }
    FramePtr bitmap = PooledFrame(bitmaps_, frame->width, frame->height, format);
    if (bitmap == nullptr || sws_scale_frame(context, bitmap.get(), frame) < 0) {
        return nullptr;
    }
    return bitmap;
}

bool PictureConverter::CanReadAreas(const AVFrame* frame) {
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    // Packed RGB input takes a copying path that treats an unused byte differently in part.
    return frame->width % 16 == 0 && frame->height % 2 == 0 && CanWriteArea(format) &&
           (descriptor->flags & AV_PIX_FMT_FLAG_RGB) == 0;
}

// Linear search by size. A miss appends an entry with no scaler set up and no scratch, after
// dropping the front entry once eight are kept, so the list is ordered by first use, not last use.
// The pointer points into the vector and holds only until the next call on the same list.
PictureConverter::AreaContext* PictureConverter::KeptFor(AreaContexts& kept, QSize size) {
    constexpr size_t kKeptContexts = 8;
    for (AreaContext& context : kept) {
        if (context.size == size) {
            return &context;
        }
    }
    if (kept.size() == kKeptContexts) {
        kept.erase(kept.begin()); // the oldest size goes
    }
    kept.push_back({size, {}, nullptr});
    return &kept.back();
}

FramePtr PictureConverter::ToBitmapAreas(const AVFrame* frame, const std::vector<QRect>& areas,
                                         int bytesPerPixel) {
    // Wider than any same-size filter of the scaler reaches, and on the 16-pixel grid CanReadAreas
    // asks for.
    constexpr int kMargin = 16;
    const auto from = static_cast<AVPixelFormat>(frame->format);
    const AVPixelFormat to = BitmapFormat(bytesPerPixel);
    FramePtr bitmap = PooledFrame(bitmaps_, frame->width, frame->height, to);
    if (bitmap == nullptr) {
        return nullptr;
    }
    const PictureColours colours = ColoursOf(frame);
    for (const QRect& area : areas) {
        // For an area at (100, 50) of 200×40: grown to x 84..315, y 34..105; left 84/16·16 = 80,
        // top 32, right (315+16)/16·16 = 320, bottom (105+16)/16·16 = 112, so a 240×80 block at
        // (80, 32) is converted. Negative starts truncate towards 0 and are held at 0.
        const QRect grown = area.adjusted(-kMargin, -kMargin, kMargin, kMargin);
        const int left = std::max(0, grown.left() / kMargin * kMargin);
        const int top = std::max(0, grown.top() / kMargin * kMargin);
        const int right = std::min(frame->width, (grown.right() + kMargin) / kMargin * kMargin);
        const int bottom = std::min(frame->height, (grown.bottom() + kMargin) / kMargin * kMargin);
        // An area lying wholly outside the picture leaves an empty block and is skipped.
        if (right <= left || bottom <= top) {
            continue;
        }
        const QSize size(right - left, bottom - top);
        // Blocks of one size share a scaler from picture to picture.
        SwsContext* context =
            KeptFor(readContexts_, size)->scaler.For(size.width(), size.height(), from, to, colours);
        if (context == nullptr) {
            return nullptr;
        }
        uint8_t* source[4];
        // The source pointers are only read by sws_scale. Only plane 0 of the bitmap is given,
        // since both bitmap formats are packed; the frame's own linesizes step through rows, so
        // the scaler walks the block inside the whole picture.
        PlanePointers(const_cast<AVFrame*>(frame), left, top, source);
        uint8_t* target[4] = {bitmap->data[0] + static_cast<ptrdiff_t>(top) * bitmap->linesize[0] +
                                  static_cast<ptrdiff_t>(left) * bytesPerPixel,
                              nullptr, nullptr, nullptr};
        // A failing block makes the whole call return null, dropping the partly filled bitmap.
        if (sws_scale(context, source, frame->linesize, 0, bottom - top, target, bitmap->linesize) <= 0) {
            return nullptr;
        }
    }
    return bitmap;
}

bool PictureConverter::FromBitmap(const TFastBMP& bitmap, QRect area, AVFrame* frame) {
    const auto format = static_cast<AVPixelFormat>(frame->format);
    if (!CanWriteArea(format)) {
        return false;
    }
    area = AlignedArea(area, format, frame->width, frame->height);
    // An area wholly outside the frame counts as success with nothing written.
    if (area.isEmpty()) {
        return true;
    }
    AreaContext* kept = KeptFor(writeContexts_, area.size());
    SwsContext* context = kept->scaler.For(area.width(), area.height(), BitmapFormat(bitmap.BytesPerPixel()),
                                           format, ColoursOf(frame));
    if (context == nullptr) {
        return false;
    }
    // The scaler may write past the right edge of what it converts, so it converts into a
    // scratch picture of the area's size, whose rows are then copied byte-exactly.
    if (kept->scratch == nullptr || kept->scratch->format != format) {
        kept->scratch = NewPicture(area.width(), area.height(), format);
        if (kept->scratch == nullptr) {
            return false;
        }
    }
    AVFrame* scratch = kept->scratch.get();
    // The bitmap is read in place from the area's top-left pixel with its own stride, so only the
    // area's pixels are fed to the scaler.
    const uint8_t* source[4] = {bitmap.Pixel(area.left(), area.top()), nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {bitmap.Stride(), 0, 0, 0};
    if (sws_scale(context, source, sourceStrides, 0, area.height(), scratch->data, scratch->linesize) <= 0) {
        return false;
    }
    // Each row gets exactly the scratch's width in bytes at the aligned position, which is why the
    // area had to lie on whole chroma samples.
    CopyArea(scratch, frame, area.left(), area.top());
    return true;
}
