// The per-frame control blocks of a GIF file, read from its block structure without decoding any
// picture: whether each frame has a graphic control extension and which disposal method it names.
// Picture decoders hide these details, and the gallery's animation follows them. Any thread for
// a device it owns.
#pragma once

#include <vector>

#include <QIODevice>

struct TGifFrameInfo {
    bool HasControl = false; // a graphic control extension came before the frame
    int Disposal = 0;        // its disposal method (2: restore to background), 0 without one
};

// One entry per image in the file, in order; reading stops at the trailer, at the first
// malformed block, or after `maximumFrames` entries. Empty for a device holding no GIF.
std::vector<TGifFrameInfo> ReadGifFrameInfo(QIODevice& device, int maximumFrames = 100000);
