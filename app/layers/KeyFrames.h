// Key frames: heap copies of a layer's state record stamped with a time (KeyTime, microseconds),
// and the rule that turns them into the state at any moment: nothing before the first key, the
// last key's values from it on, and linear steps in between.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layers/Layer.h"
#include "layers/Rounding.h"

// Where a time falls among a layer's key frames (ascending KeyTime).
struct TKeyFramePosition {
    enum Case { NoKeys, BeforeFirst, AtOrAfterLast, Between };
    Case Where = NoKeys;
    int Segment = -1;    // for Between: interpolate from key Segment to key Segment + 1
    double Interval = 0; // KeyTime(Segment + 1) − KeyTime(Segment), as a double
    double Elapsed = 0;  // time − KeyTime(Segment), as a double
};

template <class Record>
TKeyFramePosition LocateKeyFrame(const std::vector<std::unique_ptr<Record>>& keys, int64_t time) {
    TKeyFramePosition position;
    const int count = static_cast<int>(keys.size());
    if (count == 0) {
        return position;
    }
    if (time < keys.front()->KeyTime) {
        position.Where = TKeyFramePosition::BeforeFirst;
        return position;
    }
    if (time >= keys.back()->KeyTime) {
        position.Where = TKeyFramePosition::AtOrAfterLast;
        return position;
    }
    // The last segment whose start the time has reached wins (earlier ones would be overwritten).
    int segment = 0;
    for (int k = 0; k <= count - 2; ++k) {
        if (time >= keys[k]->KeyTime) {
            segment = k;
        }
    }
    position.Where = TKeyFramePosition::Between;
    position.Segment = segment;
    position.Interval = static_cast<double>(keys[segment + 1]->KeyTime - keys[segment]->KeyTime);
    position.Elapsed = static_cast<double>(time - keys[segment]->KeyTime);
    // The winning segment always ends after `time` (key Segment + 1 either did not qualify or is
    // the last key, which the time has not reached), so its interval is positive: two keys at one
    // time never divide by zero, and from that time on the later of the two is the one shown.
    return position;
}

// The interpolation of one field from key a to key b, evaluated left to right as written.
inline double InterpolateDouble(double a, double b, const TKeyFramePosition& at) {
    return a - ((a - b) / at.Interval) * at.Elapsed;
}

// Delta-rounded: the step is rounded, then taken from a.
inline int64_t InterpolateDeltaRounded(int64_t a, int64_t b, const TKeyFramePosition& at) {
    return a - RoundHalfEven((static_cast<double>(a - b) / at.Interval) * at.Elapsed);
}

// Whole-rounded: the interpolated value is rounded.
inline int64_t InterpolateWholeRounded(int64_t a, int64_t b, const TKeyFramePosition& at) {
    return RoundHalfEven(static_cast<double>(a) - (static_cast<double>(a - b) / at.Interval) * at.Elapsed);
}

// A byte opacity: the signed difference is scaled and rounded, then subtracted in 8-bit arithmetic.
inline uint8_t InterpolateByteOpacity(uint8_t a, uint8_t b, const TKeyFramePosition& at) {
    const int difference = static_cast<int>(a) - static_cast<int>(b);
    return static_cast<uint8_t>(a - RoundHalfEven((difference / at.Interval) * at.Elapsed));
}

// A layer whose animatable state is the record `Record` (which it also is: the record's fields are
// the layer's own). Record must have KeyTime (int64_t) and Opacity fields.
template <class Record> class TKeyFramedLayer : public TLayer, public Record {
public:
    // Key-frame records in ascending KeyTime; the editors sort and edit them.
    std::vector<std::unique_ptr<Record>> KeyFrames;
    // The record AddKeyFrame appended last (owned by KeyFrames).
    Record* LastKeyFrame = nullptr;

    Record& State() { return *this; }
    const Record& State() const { return *this; }

    void AddKeyFrame() override {
        KeyFrames.push_back(std::make_unique<Record>(KeyFrameCopy()));
        LastKeyFrame = KeyFrames.back().get();
    }

protected:
    explicit TKeyFramedLayer(int32_t kind) : TLayer(kind), Record() {}

    // The record a new key frame stores; a kind may transform it (shapes store unrotated points).
    virtual Record KeyFrameCopy() const { return State(); }

    // Fields taken from the last key once the time has reached it.
    virtual void CopyFromLastKey(const Record& last) = 0;
    // Fields interpolated between two neighbouring keys.
    virtual void InterpolateKeys(const Record& a, const Record& b, const TKeyFramePosition& at) = 0;

    // Rewrites the animated fields of the layer's own record for `time`. Returns whether the layer
    // shows anything then: not before its first key, and not at opacity 0.
    bool ApplyKeyFrames(int64_t time) {
        const TKeyFramePosition position = LocateKeyFrame(KeyFrames, time);
        switch (position.Where) {
        case TKeyFramePosition::BeforeFirst:
            return false;
        case TKeyFramePosition::AtOrAfterLast:
            CopyFromLastKey(*KeyFrames.back());
            break;
        case TKeyFramePosition::Between:
            InterpolateKeys(*KeyFrames[position.Segment], *KeyFrames[position.Segment + 1], position);
            break;
        case TKeyFramePosition::NoKeys:
            break;
        }
        return this->Opacity != 0;
    }
};
