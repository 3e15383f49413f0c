/*
 * Walks a GIF's block structure without decoding any pixels. After the 13-byte header and any
 * global colour table, it reads extensions and image descriptors in order. A graphic control
 * block's flag and disposal method are carried into the next image's entry, and sub-block chains
 * and colour tables are skipped by their lengths. A short read or an unrecognised byte ends the
 * walk, returning the frames found so far, at most maximumFrames.
 */
#include "editors/GifFrameInfo.h"

#include <QByteArray>

namespace {

constexpr unsigned char kExtensionIntroducer = 0x21;
constexpr unsigned char kImageSeparator = 0x2C;
constexpr unsigned char kGraphicControlLabel = 0xF9;

// Consumes length-prefixed chunks until a zero length byte. Returns false when a chunk runs past
// the end of the data.
bool SkipSubBlocks(QIODevice& device) {
    char length = 0;
    while (device.getChar(&length) && length != 0) {
        const int size = static_cast<unsigned char>(length);
        if (device.skip(size) != size) {
            return false;
        }
    }
    return length == 0;
}

// Size in bytes of a colour table announced by a packed field, 0 when there is none.
qint64 ColourTableSize(unsigned char packed) {
    // Bit 7 marks the table, and the low three bits n give 2^(n+1) entries of 3 bytes each. For
    // example, 0x87 gives 3 << 8 = 768 bytes.
    return (packed & 0x80) ? 3LL << ((packed & 0x07) + 1) : 0;
}

} // namespace

std::vector<TGifFrameInfo> ReadGifFrameInfo(QIODevice& device, int maximumFrames) {
    std::vector<TGifFrameInfo> frames;
    const QByteArray header = device.read(13); // signature, version and logical screen descriptor
    if (header.size() < 13 || !header.startsWith("GIF")) {
        return frames;
    }
    // Byte 10 of the header is the logical screen's packed field, which announces the global
    // table.
    const qint64 globalTable = ColourTableSize(static_cast<unsigned char>(header[10]));
    if (device.skip(globalTable) != globalTable) {
        return frames;
    }
    TGifFrameInfo pending;
    char introducer = 0;
    // The frame limit is checked before each block, so reading stops as soon as maximumFrames
    // entries are collected.
    while (static_cast<int>(frames.size()) < maximumFrames && device.getChar(&introducer)) {
        const auto kind = static_cast<unsigned char>(introducer);
        if (kind == kExtensionIntroducer) {
            char label = 0;
            if (!device.getChar(&label)) {
                break;
            }
            if (static_cast<unsigned char>(label) == kGraphicControlLabel) {
                // The bytes are peeked, not read, so SkipSubBlocks below still starts at the
                // block's length byte and skips all of it. Bits 2–4 of the packed byte hold the
                // disposal method.
                const QByteArray block = device.peek(2); // length, packed fields
                if (block.size() == 2) {
                    pending.HasControl = true;
                    pending.Disposal = (static_cast<unsigned char>(block[1]) >> 2) & 0x07;
                }
            }
            if (!SkipSubBlocks(device)) {
                break;
            }
        } else if (kind == kImageSeparator) {
            const QByteArray descriptor = device.read(9); // position, size, packed fields
            if (descriptor.size() < 9) {
                break;
            }
            const qint64 localTable = ColourTableSize(static_cast<unsigned char>(descriptor[8]));
            char minimumCodeSize = 0;
            if (device.skip(localTable) != localTable || !device.getChar(&minimumCodeSize) ||
                !SkipSubBlocks(device)) {
                break;
            }
            // The pending control data belongs to this image only. Resetting it means a later
            // image with no control block of its own is recorded with HasControl false.
            frames.push_back(pending);
            pending = TGifFrameInfo();
        } else {
            break; // the trailer, or bytes that are no block at all
        }
    }
    return frames;
}
