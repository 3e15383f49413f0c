// The state the three watermark editors share: the video being edited, the selected layer, the
// playhead and the current drag. One object for the whole run, owned by the shell's state next to
// the layer list; the main window's preview player writes VideoDuration too. Plain data, main
// thread only.
#pragma once

#include <cstdint>

#include <QPoint>
#include <QString>

struct TEditorState {
    int64_t VideoDuration = 0;    // microseconds; 0 while nothing is loaded (the timeline is then empty)
    int SelectedLayer = -1;       // index into the layer list; may be a layer of another kind
    int PlayheadX = 10;           // the playhead's timeline column; column 10 is time zero
    double CurrentTicks = 0;      // the editors' time in 1/50 s
    int64_t SeekTarget = 0;       // microseconds, the last time sent to the decoder
    bool Dragging = false;        // a mouse drag runs (playhead, key, slider or a layer on the display)
    bool Updating = false;        // controls are being filled; change handlers write nothing
    bool ResumeAfterSeek = false; // playback was running when a drag paused it
    bool SecondsScale = false;    // the timeline shows 50 pixels per second, else per minute
    QString ScaleChosenFor;       // the video whose length chose the scale (the user may change it)
    QPoint DragOrigin;            // the drag's last mouse position, in the unit of its control
    bool AxisLocked = false;      // a Shift drag on the display has fixed its origin
    QPoint AxisOrigin;
};
