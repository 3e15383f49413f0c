// The pixel format a video encoder is given. Pure; any thread (the encoder's worker in practice).
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
}

// The format `encoder` gets for pictures in `source`. A format named by the user (-pix_fmt,
// `chosen`) wins. Otherwise the encoder's format closest to the source, except for encoders made
// for 8-bit delivery (their preferred format is 8-bit 4:2:0, their codec's main profile has 8 bits
// as HEVC's and AV1's do not, and they are not lossless only): they get 8-bit 4:2:0, what the
// players of their formats decode. A 10-bit or 4:4:4 source would otherwise give profiles such as
// H.264 High 10 that most phones, browsers and TVs refuse.
AVPixelFormat EncoderPixelFormat(const AVCodec* encoder, AVPixelFormat source, const std::string& chosen);
