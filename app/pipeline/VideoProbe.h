// Probing one file with the decoder into a video list record, with the thumbnail the list shows.
// Main thread (the decoder is shared by the list, the information window and the editors, one use
// at a time).
#pragma once

#include <memory>

#include <QString>

#include "core/FastBmp.h"
#include "core/ListItem.h"

class TFFDecoder;

inline constexpr int kThumbnailWidth = 100;
inline constexpr int kThumbnailHeight = 80;

// Whether the record gets a thumbnail: the list shows one; a run without a list (the renderer)
// would only pay for a seek and a decode nobody sees.
enum class TProbeThumbnail { Make, Skip };

// A record for the video at `path`, or nullptr when the file is rejected: the decoder cannot open
// it or decode a frame of it, or it is a single still picture. The decoder's file is closed
// afterwards either way, and its output depth is left at 24 bits; every user of the shared decoder
// sets the depth it needs before copying a picture. Skipping the thumbnail leaves it empty. The
// caller owns the record.
std::unique_ptr<TList_item> ProbeVideo(TFFDecoder& decoder, const QString& path,
                                       TProbeThumbnail thumbnail = TProbeThumbnail::Make);

// `picture` shrunk to fit into 100 × 80 keeping its proportions (never enlarged), centred on black,
// 24-bit.
TFastBMP FitThumbnail(const TFastBMP& picture);
