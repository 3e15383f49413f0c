// The small pictures of the example watermarks (hearts, locks, gears, faces, …), each painted
// into a square with anti-aliased QPainter paths. Main thread (QPainter on a QImage); needs a
// QGuiApplication for the glyphs that use text.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

enum class TGlyph {
    None,
    Heart,
    Star,
    Copyright,
    Lock,
    Check,
    Camera,
    Music,
    Play,
    Gear,
    Home,
    Cloud,
    Lightning,
    Envelope,
    Pin,
    Magnifier,
    Bell,
    Tree,
    Snowflake,
    Gift,
    Pumpkin,
    Egg,
    Balloon,
    Candle,
    Firework,
    Moon,
    Sun,
    Leaf,
    Flower,
    Paw,
    Cup,
    CatFace,
    BearFace,
    Bunny,
    Smiley,
    Chip,
    Wifi,
    Battery,
    Power,
    Code,
    Crown,
    Chart,
    Mountain,
    Book,
    Dumbbell,
    Fish,
    Clover,
    Eye,
};

// The colours a glyph is painted with: its body, its outline and details, and a highlight.
struct TGlyphInk {
    QColor Body;
    QColor Line;
    QColor Light;
};

// Paints `glyph` into the largest square centred in `box`. `phase` (0 … 1) moves the parts some
// glyphs animate on their own (a flame, the arms of a snowflake, a battery's charge).
void PaintGlyph(QPainter& painter, const QRectF& box, TGlyph glyph, const TGlyphInk& ink, qreal phase = 0);

// One outline around all the shapes of `path`, overlaps filled rather than cut out.
QPainterPath MergedOutline(QPainterPath path);
