#pragma once

#include "forensic/ForensicKey.h"
#include "forensic/LumaPlane.h"
#include "forensic/MarkLayout.h"

#include <cstdint>
#include <string>
#include <vector>

// Where the marked frame sits in the suspect frame, as fractions of the suspect frame: its centre
// and its size (above 1 when the suspect is a crop, below 1 when it is letterboxed or captured
// with a border).
struct TMarkGeometry {
    double ScaleX = 1;
    double ScaleY = 1;
    double CentreX = 0.5;
    double CentreY = 0.5;
};

struct TForensicDetection {
    bool Found = false;
    std::uint64_t Id = 0;
    // The chance that a video without this key's mark scores as high as this one did, over every
    // place and size searched (from the synchronisation part's own statistics).
    double FalsePositive = 1;
    double SyncScore = 0;               // in standard deviations of the unmarked case
    int BitErrors = -1;                 // coded bits read wrong before the correction (when decoded)
    std::vector<std::uint8_t> Received; // the coded payload as read at the best place
    long long Candidates = 0;
    TMarkGeometry Geometry;
    std::string Reason; // why there is no mark
};

// Reads the forensic mark back from a suspect video's luma planes (any size, any count). Frames are
// averaged at a fixed working size, so the picture content fades while the mark, the same on every
// frame, stays; the search then finds scale and offset from the synchronisation chips and reads the
// payload's soft bits where they are.
class TMarkDetector {
public:
    explicit TMarkDetector(const TForensicKey& key);

    void AddFrame(const TLumaPlane& plane);
    int Frames() const { return FFrames; }
    TForensicDetection Detect() const;

    // A mark counts as found only below this false-positive probability.
    static constexpr double MaxFalsePositive = 1e-9;
    static constexpr int WorkWidth = 2 * ForensicGrid::Columns;
    static constexpr int WorkHeight = 2 * ForensicGrid::Rows;

private:
    TMarkLayout FLayout;
    std::vector<double> FSum;
    int FFrames = 0;
};
