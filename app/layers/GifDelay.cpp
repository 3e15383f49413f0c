#include "layers/GifDelay.h"

#include <QByteArray>

namespace {

constexpr char kExtensionIntroducer = 0x21;
constexpr unsigned char kGraphicControlLabel = 0xF9;

// Skips a chain of data sub-blocks (each a length byte and that many bytes, ended by length 0).
bool SkipSubBlocks(QIODevice& device) {
    char length = 0;
    while (device.getChar(&length) && length != 0) {
        if (device.skip(static_cast<unsigned char>(length)) != static_cast<unsigned char>(length)) {
            return false;
        }
    }
    return length == 0;
}

// Size in bytes of a colour table announced by a packed field, 0 when there is none.
qint64 ColourTableSize(unsigned char packed) {
    return (packed & 0x80) ? 3LL << ((packed & 0x07) + 1) : 0;
}

} // namespace

int FirstGifFrameDelay(QIODevice& device) {
    const QByteArray header = device.read(13); // signature, version and logical screen descriptor
    if (header.size() < 13 || !header.startsWith("GIF")) {
        return 0;
    }
    const qint64 globalTable = ColourTableSize(static_cast<unsigned char>(header[10]));
    if (device.skip(globalTable) != globalTable) {
        return 0;
    }
    char introducer = 0;
    while (device.getChar(&introducer) && introducer == kExtensionIntroducer) {
        char label = 0;
        if (!device.getChar(&label)) {
            return 0;
        }
        if (static_cast<unsigned char>(label) == kGraphicControlLabel) {
            const QByteArray block = device.peek(4); // length, packed fields, delay (little-endian)
            if (block.size() == 4 && static_cast<unsigned char>(block[0]) >= 3) {
                return static_cast<unsigned char>(block[2]) | (static_cast<unsigned char>(block[3]) << 8);
            }
        }
        if (!SkipSubBlocks(device)) {
            return 0;
        }
    }
    return 0; // the first image came without a graphic control block, or the file is cut short
}
