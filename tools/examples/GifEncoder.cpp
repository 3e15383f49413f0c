/*
 * Turns ARGB frames into one GIF89a file. TPalette first counts the opaque colours of every frame
 * on a 15-bit grid, keeps the most frequent ones and maps pixels to palette indices through a
 * cache with one entry per grid cell. EncodeLzwBlocks then compresses each frame's indices, using
 * TStringTable as the dictionary and TCodeWriter to pack codes into sub-blocks. EncodeGif writes
 * the header, the global palette and the loop extension, then one AppendFrame per frame, then the
 * trailer. The palette is built from all frames before any pixel is indexed, because IndexOf
 * searches the finished colour list.
 */
#include "GifEncoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace {

constexpr int kMaximumCodeBits = 12;
// 4096 codes, the most a 12-bit code can name; reaching it forces a clear code and a fresh table.
constexpr int kTableLimit = 1 << kMaximumCodeBits;
constexpr int kTransparentIndex = 0;
constexpr int kPaletteColours = 255; // entry 0 is the transparent one
// Pixels with alpha of at least 128 count as opaque, both when colours are counted and when pixels
// are indexed, so the two always agree.
constexpr int kOpaqueAlpha = 128;

// Colours are counted on a 5-bit-per-channel grid: fine enough for anti-aliased edges, coarse
// enough for the palette to cover a picture with gradients.
int ColourKey(QRgb pixel) {
    // Keeps the top 5 bits of each channel, so the key runs from 0 to 32767, one bin per cell of
    // the 32 × 32 × 32 grid. For example, pure red (255, 0, 0) gives 31 << 10 = 31744.
    return ((qRed(pixel) >> 3) << 10) | ((qGreen(pixel) >> 3) << 5) | (qBlue(pixel) >> 3);
}

// The channel sums let the palette entry be the mean colour of the pixels that fell in the bin,
// rather than the corner of its grid cell.
struct TColourBin {
    int64_t Count = 0;
    int64_t Red = 0, Green = 0, Blue = 0;
};

class TPalette {
public:
    // Expects ARGB32 frames, since each scanline is read directly as QRgb values; EncodeGif
    // converts the frames before building the palette.
    explicit TPalette(const std::vector<QImage>& frames) {
        std::vector<TColourBin> bins(1 << 15);
        for (const QImage& frame : frames) {
            for (int y = 0; y < frame.height(); ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
                for (int x = 0; x < frame.width(); ++x) {
                    if (qAlpha(row[x]) >= kOpaqueAlpha) {
                        TColourBin& bin = bins[ColourKey(row[x])];
                        ++bin.Count;
                        bin.Red += qRed(row[x]);
                        bin.Green += qGreen(row[x]);
                        bin.Blue += qBlue(row[x]);
                    }
                }
            }
        }
        std::vector<int> used;
        // Keys are collected in ascending order, which is what lets the stable sort below settle
        // ties by the lower key.
        for (int key = 0; key < static_cast<int>(bins.size()); ++key) {
            if (bins[key].Count > 0) {
                used.push_back(key);
            }
        }
        // The most used colours win; ties go to the lower key so the choice is repeatable.
        std::stable_sort(used.begin(), used.end(),
                         [&](int a, int b) { return bins[a].Count > bins[b].Count; });
        // At most 255 bins become palette entries; pixels from the other bins are later mapped to
        // the nearest kept colour.
        used.resize(std::min<size_t>(used.size(), kPaletteColours));
        // Index 0 is reserved for transparency and is never matched to an opaque pixel, because
        // Nearest starts its search at 1.
        colours_.push_back(qRgb(0, 0, 0)); // the transparent entry
        for (const int key : used) {
            const TColourBin& bin = bins[key];
            colours_.push_back(qRgb(static_cast<int>(bin.Red / bin.Count),
                                    static_cast<int>(bin.Green / bin.Count),
                                    static_cast<int>(bin.Blue / bin.Count)));
        }
        // -1 marks a grid cell whose nearest palette entry has not been searched yet.
        nearest_.fill(-1);
    }

    const std::vector<QRgb>& Colours() const { return colours_; }

    // The first pixel seen in a grid cell fixes the index for every later pixel in that cell.
    // Every opaque pixel passed here was also counted when the palette was built, so at least one
    // opaque entry exists.
    uint8_t IndexOf(QRgb pixel) {
        if (qAlpha(pixel) < kOpaqueAlpha) {
            return kTransparentIndex;
        }
        int& cached = nearest_[ColourKey(pixel)];
        if (cached < 0) {
            cached = Nearest(pixel);
        }
        return static_cast<uint8_t>(cached);
    }

private:
    int Nearest(QRgb pixel) const {
        int best = 1;
        int bestDistance = INT32_MAX;
        for (int index = 1; index < static_cast<int>(colours_.size()); ++index) {
            const int red = qRed(colours_[index]) - qRed(pixel);
            const int green = qGreen(colours_[index]) - qGreen(pixel);
            const int blue = qBlue(colours_[index]) - qBlue(pixel);
            // The channels are weighted 3:4:2 to favour green. The largest possible value, 9 ×
            // 255², still fits in an int. The strict < keeps the lower index when two entries tie.
            const int distance = 3 * red * red + 4 * green * green + 2 * blue * blue;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = index;
            }
        }
        return best;
    }

    std::vector<QRgb> colours_;
    // 32768 ints, about 128 KiB, which is why EncodeGif allocates the palette on the heap.
    std::array<int, 1 << 15> nearest_;
};

// Codes go out least significant bit first, in sub-blocks of at most 255 bytes.
class TCodeWriter {
public:
    // The new code goes above the pending bits. After each call fewer than 8 bits stay pending, so
    // adding a code of up to 12 bits fits in 32 bits. The code must be smaller than 1 << bits.
    void Write(int code, int bits) {
        buffer_ |= static_cast<uint32_t>(code) << used_;
        used_ += bits;
        while (used_ >= 8) {
            Put(static_cast<char>(buffer_ & 0xFF));
            buffer_ >>= 8;
            used_ -= 8;
        }
    }

    // Pads the last partial byte with zero bits, flushes the open sub-block and appends the empty
    // block that ends the data; it is meant to be called once, at the end.
    QByteArray Finish() {
        if (used_ > 0) {
            Put(static_cast<char>(buffer_ & 0xFF));
        }
        FlushBlock();
        out_.append('\0');
        return out_;
    }

private:
    void Put(char byte) {
        block_.append(byte);
        // A sub-block's length fits in one byte, so a block is flushed as soon as it reaches 255
        // bytes.
        if (block_.size() == 255) {
            FlushBlock();
        }
    }
    void FlushBlock() {
        if (!block_.isEmpty()) {
            out_.append(static_cast<char>(block_.size()));
            out_.append(block_);
            block_.clear();
        }
    }

    uint32_t buffer_ = 0;
    int used_ = 0;
    QByteArray block_;
    QByteArray out_;
};

// The string table: (prefix code, next index) → code, open addressing.
class TStringTable {
public:
    // Must run before the first Find. It resets only the keys; a code is read only from a slot
    // whose key matches, so stale codes are harmless.
    void Clear() { keys_.fill(-1); }
    int Find(int prefix, int index) const {
        // The prefix is below 4096 and the index below 256, so keys are non-negative and below
        // 2^20 and never clash with the -1 empty marker.
        const int key = (prefix << 8) | index;
        // Linear probing always reaches an empty slot, because at most 4096 − 258 entries are
        // added between clears out of 16384 slots.
        for (int slot = Slot(key);; slot = (slot + 1) & kMask) {
            if (keys_[slot] == key) {
                return codes_[slot];
            }
            if (keys_[slot] < 0) {
                return -1;
            }
        }
    }
    void Add(int prefix, int index, int code) {
        const int key = (prefix << 8) | index;
        int slot = Slot(key);
        while (keys_[slot] >= 0) {
            slot = (slot + 1) & kMask;
        }
        keys_[slot] = key;
        codes_[slot] = static_cast<int16_t>(code);
    }

private:
    static constexpr int kSlots = 1 << 14; // well above the 4096 codes, so probes stay short
    static constexpr int kMask = kSlots - 1;
    static int Slot(int key) {
        // Multiplicative hash: the top 14 bits of the 32-bit product pick the slot.
        return static_cast<int>((static_cast<uint32_t>(key) * 2654435761u) >> 18) & kMask;
    }

    std::array<int32_t, kSlots> keys_;
    std::array<int16_t, kSlots> codes_;
};

void AppendLittleEndian16(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void AppendFrame(QByteArray& out, const std::vector<uint8_t>& indices, int width, int height, int delay) {
    // Graphic control: restore to background after the frame, transparent entry 0.
    out.append("\x21\xF9\x04", 3);
    // The packed byte is 0x09: disposal method 2 (restore to background) in bits 2–4, and the
    // transparency flag in bit 0.
    out.append(static_cast<char>((2 << 2) | 1));
    AppendLittleEndian16(out, delay);
    out.append(static_cast<char>(kTransparentIndex));
    out.append('\0');
    // The image descriptor places the frame at (0, 0) and makes it cover the whole logical screen.
    out.append('\x2C');
    AppendLittleEndian16(out, 0);
    AppendLittleEndian16(out, 0);
    AppendLittleEndian16(out, width);
    AppendLittleEndian16(out, height);
    out.append('\0'); // no local palette, not interlaced
    // A minimum code size of 8 is needed because palette indices go up to 255.
    out.append('\x08');
    out.append(EncodeLzwBlocks(indices, 8));
}

} // namespace

QByteArray EncodeLzwBlocks(const std::vector<uint8_t>& indices, int minimumCodeSize) {
    // With a minimum code size of 8, the clear code is 256, the end code is 257, the first free
    // code is 258 and codes start 9 bits wide.
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    auto table = std::make_unique<TStringTable>();
    TCodeWriter writer;
    int codeBits = minimumCodeSize + 1;
    int nextCode = clearCode + 2;
    table->Clear();
    writer.Write(clearCode, codeBits);
    // Empty input still gives a valid stream: a clear code, then the end code.
    if (indices.empty()) {
        writer.Write(endCode, codeBits);
        return writer.Finish();
    }
    // prefix always holds the code of the longest string matched so far; a single index is its own
    // code.
    int prefix = indices[0];
    for (size_t at = 1; at < indices.size(); ++at) {
        const int index = indices[at];
        const int found = table->Find(prefix, index);
        if (found >= 0) {
            prefix = found;
            continue;
        }
        writer.Write(prefix, codeBits);
        table->Add(prefix, index, nextCode++);
        // The reader widens its codes once the table holds the code one past the current width.
        if (nextCode > (1 << codeBits) && codeBits < kMaximumCodeBits) {
            ++codeBits;
        }
        // Once code 4095 has been assigned, the width is already 12, so the clear code goes out 12
        // bits wide before the table and width are reset.
        if (nextCode == kTableLimit) {
            writer.Write(clearCode, codeBits);
            table->Clear();
            codeBits = minimumCodeSize + 1;
            nextCode = clearCode + 2;
        }
        // The index that could not extend the string starts the next one.
        prefix = index;
    }
    // Writes the string still pending, then the end code.
    writer.Write(prefix, codeBits);
    writer.Write(endCode, codeBits);
    return writer.Finish();
}

QByteArray EncodeGif(const TGifAnimation& animation) {
    // With no frames there is no size to take, so the result is empty.
    if (animation.Frames.empty()) {
        return {};
    }
    std::vector<QImage> frames;
    for (const QImage& frame : animation.Frames) {
        // The palette and the scanline reads both rely on the ARGB32 layout.
        frames.push_back(frame.convertToFormat(QImage::Format_ARGB32));
    }
    // The first frame sets the size for the whole file; every frame is read up to these
    // dimensions, so all frames must be at least this large.
    const int width = frames.front().width();
    const int height = frames.front().height();
    auto palette = std::make_unique<TPalette>(frames);

    QByteArray out("GIF89a");
    AppendLittleEndian16(out, width);
    AppendLittleEndian16(out, height);
    // 0xF7 sets the global-table flag, colour resolution 7 and size field 7, which gives 2^(7+1) =
    // 256 entries.
    out.append(static_cast<char>(0xF7)); // global palette of 256 entries, 8 bits per channel
    out.append('\0');                    // background: the transparent entry
    out.append('\0');
    // Unused palette slots are padded with black, since the table must hold all 256 entries.
    for (int index = 0; index < 256; ++index) {
        const QRgb colour =
            index < static_cast<int>(palette->Colours().size()) ? palette->Colours()[index] : 0;
        out.append(static_cast<char>(qRed(colour)));
        out.append(static_cast<char>(qGreen(colour)));
        out.append(static_cast<char>(qBlue(colour)));
    }
    // NETSCAPE2.0 application extension with a loop count of 0. The length is given explicitly
    // because the bytes contain NULs.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever

    // One buffer is reused for all frames; every entry is overwritten for each frame.
    std::vector<uint8_t> indices(static_cast<size_t>(width) * height);
    for (const QImage& frame : frames) {
        for (int y = 0; y < height; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                indices[static_cast<size_t>(y) * width + x] = palette->IndexOf(row[x]);
            }
        }
        AppendFrame(out, indices, width, height, animation.Delay);
    }
    // 0x3B is the GIF trailer that ends the file.
    out.append('\x3B');
    return out;
}
