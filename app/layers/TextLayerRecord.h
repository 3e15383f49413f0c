// The state record of a text watermark: everything a text layer draws from, and what each key
// frame stores a copy of. Only X, Y, Opacity and Rotation are read back from key frames (and
// RotationAngle at the last key); the rest is per layer. Plain value type, copied as a whole.
#pragma once

#include <cstdint>

#include <QRgb>
#include <QString>

#include "layers/PointRotation.h"

struct TMyTEXT_LAYER {
    // Anchor: left end of the first line's baseline, in percent of the frame width and height.
    double X = 0;
    double Y = 0;
    // Written by each draw: the drawn block's bounding box in frame pixels (editor hit tests).
    TDrawnRect DrawnRect;
    // Size the font and the line spacing relative to the frame ("Auto text size to adapt each videos.").
    bool AutoSize = false;
    double AutoFontRatio = 0;    // font size ÷ frame width, captured when AutoSize is switched on
    double AutoSpacingRatio = 0; // line spacing ÷ frame height, captured likewise
    // Written by each draw: widest line, lines × LineHeight + (lines − 1) × spacing, first line's height.
    int32_t BlockWidth = 0;
    int32_t BlockHeight = 0;
    int32_t LineHeight = 0;
    uint8_t Opacity = 0;       // 255 opaque
    QRgb TextColor = 0;        // alpha ignored
    int64_t Rotation = 0;      // degrees, RotationAngle × the editor's turn multiplier
    int32_t RotationAngle = 0; // the editor's angle slider, 0..360
    uint8_t Tiled = 0;         // 0 "General", 1 "Tile"
    int32_t TileGap = 0;       // pixels between tiles, 0..100
    bool Scrolling = false;
    int32_t ScrollDirection = 0; // 0 horizontal, 1 vertical
    double ScrollWindow = 0;     // window length in pixels, 1..10000
    double ScrollSpeed = 0;      // 1..100; the text moves 1000 ÷ ScrollSpeed pixels per second
    bool ScrollLoop = false;
    bool FadeIn = false;  // fade the quarter of the window where the text enters
    bool FadeOut = false; // fade the quarter where it leaves
    bool Bold = false;
    bool Italic = false;
    QString FontName;
    int32_t FontSize = 0;    // points at 96 dots per inch
    int32_t LineSpacing = 0; // extra pixels between lines
    int32_t CharSpacing = 0; // extra pixels between characters; the text engine keeps it within −5..20
    bool AlignLeft = false;
    bool AlignCenter = false;
    bool AlignRight = false;
    int32_t ScaleW = 0; // glyph scale in percent, 1..500
    int32_t ScaleH = 0;
    bool Shadow = false;
    QRgb ShadowColor = 0;
    int32_t ShadowOffset = 0; // right and down, in pixels
    bool Stroke = false;      // outline mode
    int32_t StrokeWidth = 0;
    bool StrokeFill = false; // in outline mode, fill the glyphs with FillColor (else they are hollow)
    QRgb FillColor = 0;
    bool Circle = false; // lay the lines along concentric elliptic arcs
    int32_t CircleRadiusX = 0;
    int32_t CircleRadiusY = 0;
    int32_t CircleStart = 0; // degrees, stored as 180 − the dialog's value
    int32_t CircleEnd = 0;
    int64_t KeyTime = 0;      // microseconds
    int32_t SelectedKey = -1; // the editors' key under the playhead; not used for drawing

    bool operator==(const TMyTEXT_LAYER&) const = default;
};
