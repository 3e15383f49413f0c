// Working bitmaps: top-down 24-bit B,G,R or 32-bit B,G,R,A pixels with direct row access.
//
// Every watermark is drawn through these: layers render into a colour bitmap and a grey mask of
// this type and lay them onto the frame, which is itself a bitmap of this type (24-bit in the
// editors, 32-bit in the encoder and player callbacks). A bitmap either owns its pixels or views
// memory owned by someone else (a decoded frame, a QImage); views never outlive that memory.
// Not thread-safe; a bitmap is used by one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include <QImage>

class TFastBMP {
public:
    // An empty bitmap (0 × 0, 3 bytes per pixel).
    TFastBMP() = default;
    // A blank (black, all bytes 0) bitmap that owns its pixels. bytesPerPixel is 3 or 4.
    TFastBMP(int width, int height, int bytesPerPixel = 3);

    // A view onto pixels owned by the caller; rows are `stride` bytes apart.
    static TFastBMP View(uint8_t* pixels, int width, int height, int bytesPerPixel, int stride);
    // A view onto a QImage's pixels (Format_BGR888 or Format_ARGB32/RGB32/ARGB32_Premultiplied).
    // The image must not be resized or detached while the view is used.
    static TFastBMP ViewOf(QImage& image);

    // A deep copy: the copy owns its pixels even when this bitmap is a view.
    TFastBMP(const TFastBMP& other);
    TFastBMP& operator=(const TFastBMP& other);
    TFastBMP(TFastBMP&&) noexcept = default;
    TFastBMP& operator=(TFastBMP&&) noexcept = default;

    // Reallocates as a blank bitmap of the given size (black).
    void SetSize(int width, int height, int bytesPerPixel = 3);
    // Sets every byte to `value` (0 gives black; 255 gives white or an opaque mask).
    void Fill(uint8_t value);
    // Sets every pixel to one colour (alpha 255 on 32-bit bitmaps).
    void FillColor(uint8_t b, uint8_t g, uint8_t r);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BytesPerPixel() const { return bytesPerPixel_; }
    int Stride() const { return stride_; }
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
    bool OwnsPixels() const { return pixels_ == owned_.data(); }

    uint8_t* Row(int y) { return pixels_ + static_cast<std::ptrdiff_t>(y) * stride_; }
    const uint8_t* Row(int y) const { return pixels_ + static_cast<std::ptrdiff_t>(y) * stride_; }
    uint8_t* Pixel(int x, int y) { return Row(y) + x * bytesPerPixel_; }
    const uint8_t* Pixel(int x, int y) const { return Row(y) + x * bytesPerPixel_; }

    // A QImage sharing this bitmap's pixels (Format_BGR888 or Format_ARGB32); valid while this
    // bitmap lives and keeps its size. Painting on it paints on the bitmap.
    QImage AsQImage();
    // A deep copy converted to `bytesPerPixel` (3 or 4; alpha becomes 255, or is dropped).
    TFastBMP Converted(int bytesPerPixel) const;
    // A deep copy of a QImage of any format, as 24- or 32-bit pixels.
    static TFastBMP FromQImage(const QImage& image, int bytesPerPixel = 3);

private:
    int width_ = 0;
    int height_ = 0;
    int bytesPerPixel_ = 3;
    int stride_ = 0;
    uint8_t* pixels_ = nullptr;
    std::vector<uint8_t> owned_;
};

// Resizes `source` bilinearly into `target` at target's current size (15-bit fixed-point weights;
// a source one pixel wide or high is resampled by nearest neighbour along that axis). Both bitmaps
// must have the same bytes per pixel.
void ResizeBilinear(const TFastBMP& source, TFastBMP& target);

// Copies the rectangle of `source` with top-left (sourceX, sourceY) and the given size to
// (targetX, targetY) of `target`, clipped to both bitmaps. Same bytes per pixel required.
void CopyRect(const TFastBMP& source, int sourceX, int sourceY, int width, int height, TFastBMP& target,
              int targetX, int targetY);

// True when both bitmaps have the same size, bytes per pixel and pixel bytes (row padding aside).
bool EqualPixels(const TFastBMP& a, const TFastBMP& b);

// Fills `target` with copies of `source` on a grid of period (width + gap) × (height + gap), the
// first copy at (0, 0); the gap columns and rows keep target's content.
void Tile(const TFastBMP& source, TFastBMP& target, int gap);
