// The moving anti-piracy mark: a watermark that jumps to a new place every few seconds, chosen
// pseudo-randomly from a seed (a recipient's id, so that each copy moves its own way and a leaked
// copy can be matched), fading out and in, never over the centre third of the picture and always
// wholly inside it. Planned as ordinary key-frame stops, so the preview, the editors and every
// output show the same. Window-free; any thread.
#pragma once

#include <cstdint>
#include <vector>

#include <QPoint>
#include <QSize>
#include <QString>

// The "Moving mark" preset as a layer remembers it, so that its key frames can be planned again:
// for another video's length or frame size, or with a recipient's id as the seed.
struct TMovingMarkPreset {
    bool On = false;
    int Seconds = 20;  // in one place, between jumps
    int Opacity = 100; // percent, while shown
    QString Seed;      // the places' seed when no recipient's id takes its place

    bool operator==(const TMovingMarkPreset&) const = default;
};

struct TMarkSettings {
    QString Seed;                  // the same seed gives the same places
    int64_t DurationUs = 0;        // of the video
    int64_t PeriodUs = 20'000'000; // how long the mark stays in one place
    int64_t FadeUs = 500'000;      // its fade out and in
    int Opacity = 100;             // while shown
};

// One key-frame stop: where the mark's top-left corner is at `TimeUs` and how opaque it is;
// between stops it moves and fades linearly.
struct TMarkStop {
    int64_t TimeUs = 0;
    QPoint Position;
    int Opacity = 0;
};

// The stops of a mark of `markSize` on frames of `frameSize`, in ascending time.
std::vector<TMarkStop> PlanMovingMark(const TMarkSettings& settings, QSize markSize, QSize frameSize);
