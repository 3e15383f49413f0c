// Writes animated GIF files from 32-bit pictures (Qt reads GIFs but cannot write them).
//
// All frames share one palette of at most 255 colours plus a transparent entry, chosen from the
// colours the frames use most; pixels at least half opaque keep their colour, the rest become
// transparent. Every frame covers the whole picture and is cleared before the next one is drawn,
// so frames may move freely over a transparent background. Deterministic: the same frames give
// the same bytes. Any thread; no shared state.
#pragma once

#include <vector>

#include <QByteArray>
#include <QImage>

struct TGifAnimation {
    std::vector<QImage> Frames; // all of one size; converted to ARGB32 as needed
    int Delay = 10;             // hundredths of a second per frame
};

// The whole file; empty when there are no frames.
QByteArray EncodeGif(const TGifAnimation& animation);

// The LZW stream of one frame's palette indices (each < 1 << minimumCodeSize), packed into data
// sub-blocks and ended by the empty block, as it follows the image descriptor.
QByteArray EncodeLzwBlocks(const std::vector<uint8_t>& indices, int minimumCodeSize);
