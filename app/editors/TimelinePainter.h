// Paints the editors' timeline: the ruler (only its visible stretch, from one off-screen bitmap of
// a fixed width whatever the video's length), the axis ends, the red playhead and the key-frame
// diamonds. Qt Gui only; runs on the thread that owns the painter (the main thread in the editors).
#pragma once

#include <vector>

#include <QImage>

#include "editors/EditorFrameLogic.h"

class QPainter;

struct TTimelineScene {
    int Width = 0; // the whole timeline, margins included
    int Height = 80;
    int ScrollPos = 0; // the scroll box's horizontal position: the first visible column
    int PlayheadX = 10;
    std::vector<TKeyMarker> Markers;
};

// The ruler for scroll position `scrollPos`: 23 units of 50 pixels, the first numbered
// `RulerFirstUnit(scrollPos)`.
QImage TimelineRuler(int scrollPos, int height);
int RulerFirstUnit(int scrollPos);
// The column where that ruler is drawn, so that unit n stands at column 10 + 50 × n.
int RulerColumn(int scrollPos);

// Paints `scene` in timeline columns (the painter's origin is column 0) with `ruler`, the
// TimelineRuler for the scene's scroll position and height.
void PaintTimeline(QPainter& painter, const TTimelineScene& scene, const QImage& ruler);
