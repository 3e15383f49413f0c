// An example watermark composed of a frame (seal, shield, stamp, ribbon, …), a glyph and one or
// two lines of text, and the motions its animated variants play. Main thread (QPainter on a
// QImage); needs a QGuiApplication for the fonts.
#pragma once

#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "Glyphs.h"

enum class TFrame {
    None,
    Circle,
    Seal, // a round seal with text along its rim
    Shield,
    Stamp,  // a rounded rectangle with a double border
    Ribbon, // a banner with folded tails
    Starburst,
    Rosette, // a scalloped medal with two ribbons
    Hexagon,
    Rounded,  // a rounded square, as an application icon
    Tag,      // a price tag
    Brackets, // the corner marks of a viewfinder
    Heart,
    Bubble, // a speech bubble
    Diamond,
};

enum class TFace { Sans, Serif, Condensed, Mono };

// Colour schemes, by index: red, blue, green, gold, purple, pink, teal, orange, charcoal, navy,
// neon cyan, brown.
inline constexpr int kSchemeCount = 12;

struct TEmblem {
    TFrame Frame = TFrame::None;
    TGlyph Glyph = TGlyph::None;
    const char* Text = "";
    const char* Subtext = ""; // a second, smaller line; the rim text of a seal
    int Scheme = 0;
    TFace Face = TFace::Sans;
    qreal Tilt = 0;      // degrees
    bool Hollow = false; // the frame drawn as lines only, like a rubber stamp
};

// What one picture of an animation changes.
struct TEmblemPose {
    qreal Rotation = 0;      // degrees, the whole emblem
    qreal Scale = 1;         // the whole emblem, about its centre
    qreal GlyphRotation = 0; // degrees, the glyph alone
    qreal Phase = 0;         // the glyph's own motion, 0 … 1
    qreal HueShift = 0;      // 0 … 1 around the colour wheel
    bool TextShown = true;
    qreal Scroll = -1;  // 0 … 1: the text runs through its place from right to left; < 0 still
    QPointF Offset;     // in pixels
    qreal Sparkle = -1; // 0 … 1: twinkling stars around the emblem; < 0 none
};

void PaintEmblem(QPainter& painter, const QRectF& box, const TEmblem& emblem, const TEmblemPose& pose = {});
