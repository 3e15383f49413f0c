// What a quality choice means to each encoder that encodes at a constant quality (x264 and x265
// CRF, VP9 constant quality, SVT-AV1 CRF), and how large its files come out: the rate factor of
// "High", "Medium" and "Small", the one that makes a file about as large as its source ("Same as
// source"), and the bit rate expected at a rate factor. Pure; any thread.
#pragma once

#include <QString>

struct TQualityEncoder {
    const char* Name; // the encoder, "libx264"
    int High;         // its rate factor for "High", "Medium", "Small"
    int Medium;
    int Small;
    int LeastCrf; // the range "Same as source" may choose from
    int MostCrf;
    double ReferenceKbits; // measured kbit/s at ReferenceCrf on 1280x720 at 25 fps
    int ReferenceCrf;
    double CrfPerHalving; // how many steps up halve the bit rate
};

// The encoder's entry; nullptr for an encoder without a quality mode of ours.
const TQualityEncoder* QualityEncoder(const QString& encoderName);

// What is encoded: the pictures' size and how many there are a second.
struct TPictureRate {
    int Width = 0;
    int Height = 0;
    double FramesPerSecond = 25;
};

// The rate factor for the quality item `quality` ("Same as source", "High", "Medium", "Small").
// "Same as source" aims at `sourceKbits` (the source's video bit rate; 0 or less: unknown, which
// gives "Medium").
int CrfFor(const TQualityEncoder& encoder, const QString& quality, double sourceKbits,
           const TPictureRate& pictures);

// The video bit rate (kbit/s) the encoder is expected to give at `crf`.
double ExpectedKbits(const TQualityEncoder& encoder, int crf, const TPictureRate& pictures);
