/*
 * Draws a set of vector glyphs, each as a function that paints on a 100 × 100 grid in the given
 * ink colours. PainterOf maps a TGlyph to its function, and PaintGlyph scales the grid into the
 * largest centred square of a box, then runs that function with antialiasing between save and
 * restore. The phase argument drives the animated glyphs and is ignored by the still ones; most
 * animated glyphs use it through a sine or a rotation, so phase 0 and phase 1 give the same
 * picture. Fill is the shared outline-and-fill helper, and MergedOutline joins overlapping shapes
 * so that only their outer edge gets stroked.
 */
#include "Glyphs.h"

#include <cmath>
#include <numbers>

#include <QFont>
#include <QPainterPath>

// Every glyph is drawn on a 100 × 100 grid; PaintGlyph maps that grid onto the square.
namespace {

constexpr qreal kPi = std::numbers::pi;

QPen LinePen(const TGlyphInk& ink, qreal width) {
    return QPen(ink.Line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Leaves its pen and brush set on the painter, so a later draw call that does not reset them
// inherits the last ink.
void Fill(QPainter& p, const QPainterPath& path, const QColor& body, const TGlyphInk& ink, qreal line = 3) {
    p.setPen(LinePen(ink, line));
    p.setBrush(body);
    p.drawPath(path);
}

// Every point is relative to r, so the same heart scales into any rectangle. The two lobes bulge
// 2% of the height above r's top, and the point touches r's bottom.
QPainterPath HeartPath(const QRectF& r) {
    QPainterPath path;
    const qreal w = r.width(), h = r.height();
    path.moveTo(r.left() + w * 0.5, r.top() + h * 0.28);
    path.cubicTo(r.left() + w * 0.5, r.top() + h * 0.02, r.left() + w * 0.02, r.top() - h * 0.02,
                 r.left() + w * 0.02, r.top() + h * 0.32);
    path.cubicTo(r.left() + w * 0.02, r.top() + h * 0.58, r.left() + w * 0.35, r.top() + h * 0.75,
                 r.left() + w * 0.5, r.bottom());
    path.cubicTo(r.left() + w * 0.65, r.top() + h * 0.75, r.right() - w * 0.02, r.top() + h * 0.58,
                 r.right() - w * 0.02, r.top() + h * 0.32);
    path.cubicTo(r.right() - w * 0.02, r.top() - h * 0.02, r.left() + w * 0.5, r.top() + h * 0.02,
                 r.left() + w * 0.5, r.top() + h * 0.28);
    return path;
}

// Makes 2 × points vertices that alternate between the outer and inner radius, π / points apart.
// The first vertex points straight up, and turn rotates the whole star.
QPainterPath StarPath(QPointF centre, qreal outer, qreal inner, int points, qreal turn = 0) {
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        const qreal angle = -kPi / 2 + turn + i * kPi / points;
        const QPointF at(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        i == 0 ? path.moveTo(at) : path.lineTo(at);
    }
    path.closeSubpath();
    return path;
}

QPainterPath Circle(QPointF centre, qreal radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

void Heart(QPainter& p, const TGlyphInk& ink, qreal) {
    Fill(p, HeartPath(QRectF(8, 12, 84, 80)), ink.Body, ink, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.Light);
    p.drawEllipse(QRectF(22, 24, 16, 11));
}

void Star(QPainter& p, const TGlyphInk& ink, qreal) {
    Fill(p, StarPath(QPointF(50, 53), 46, 19, 5), ink.Body, ink, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.Light);
    p.drawPath(StarPath(QPointF(50, 53), 16, 7, 5));
}

void Copyright(QPainter& p, const TGlyphInk& ink, qreal) {
    p.setPen(QPen(ink.Line, 9));
    p.setBrush(ink.Body);
    p.drawEllipse(QPointF(50, 50), 42, 42);
    p.setPen(QPen(ink.Light, 10, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, counted counter-clockwise from three o'clock.
    // Starting at 40° and spanning 280° leaves an 80° gap on the right, which forms the C.
    p.drawArc(QRectF(27, 27, 46, 46), 40 * 16, 280 * 16);
}

void Lock(QPainter& p, const TGlyphInk& ink, qreal) {
    p.setPen(QPen(ink.Line, 10, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // The upper half of the rectangle makes the shackle; its ends sit at y = 33, the rectangle's
    // middle, where the two legs start down into the body.
    p.drawArc(QRectF(28, 8, 44, 50), 0, 180 * 16);
    p.drawLine(QPointF(28, 33), QPointF(28, 46));
    p.drawLine(QPointF(72, 33), QPointF(72, 46));
    QPainterPath body;
    body.addRoundedRect(QRectF(16, 44, 68, 50), 8, 8);
    Fill(p, body, ink.Body, ink, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.Line);
    p.drawEllipse(QPointF(50, 64), 7, 7);
    p.drawRect(QRectF(47, 66, 6, 16));
}

void Check(QPainter& p, const TGlyphInk& ink, qreal) {
    Fill(p, Circle(QPointF(50, 50), 44), ink.Body, ink, 4);
    p.setPen(QPen(ink.Light, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(28, 52);
    tick.lineTo(44, 68);
    tick.lineTo(74, 34);
    p.drawPath(tick);
}

void Camera(QPainter& p, const TGlyphInk& ink, qreal) {
    QPainterPath body;
    body.addRoundedRect(QRectF(8, 28, 84, 58), 10, 10);
    body.addRoundedRect(QRectF(34, 18, 32, 16), 4, 4);
    // The body and the top bump are merged first, so the seam between them is not stroked.
    Fill(p, MergedOutline(body), ink.Body, ink, 4);
    Fill(p, Circle(QPointF(50, 57), 20), ink.Light, ink, 4);
    Fill(p, Circle(QPointF(50, 57), 10), ink.Line, ink, 1);
    p.setBrush(ink.Light);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(74, 36, 9, 7));
}

void Music(QPainter& p, const TGlyphInk& ink, qreal) {
    QPainterPath beam;
    beam.moveTo(36, 22);
    beam.lineTo(84, 10);
    beam.lineTo(84, 24);
    beam.lineTo(36, 36);
    beam.closeSubpath();
    // The beam is filled with the line colour, so it reads as solid black-on-ink like the stems.
    Fill(p, beam, ink.Line, ink, 2);
    p.setPen(QPen(ink.Line, 6));
    p.drawLine(QPointF(38, 26), QPointF(38, 78));
    p.drawLine(QPointF(82, 14), QPointF(82, 66));
    p.save();
    for (const QPointF& centre : {QPointF(26, 78), QPointF(70, 66)}) {
        p.save();
        p.translate(centre);
        // Each note head is an ellipse tilted −20° about its own centre; the inner save/restore
        // undoes the turn before the next head.
        p.rotate(-20);
        QPainterPath head;
        head.addEllipse(QPointF(0, 0), 14, 10);
        Fill(p, head, ink.Body, ink, 3);
        p.restore();
    }
    p.restore();
}

void Play(QPainter& p, const TGlyphInk& ink, qreal) {
    Fill(p, Circle(QPointF(50, 50), 44), ink.Body, ink, 4);
    QPainterPath triangle;
    triangle.moveTo(40, 28);
    triangle.lineTo(74, 50);
    triangle.lineTo(40, 72);
    triangle.closeSubpath();
    p.setPen(QPen(ink.Light, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink.Light);
    p.drawPath(triangle);
}

void Gear(QPainter& p, const TGlyphInk& ink, qreal phase) {
    QPainterPath gear;
    const int teeth = 10;
    // Each tooth uses 4 vertices: two on the outer radius 46, then two on the root radius 36.
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal radius = (i % 4 == 0 || i % 4 == 1) ? 46 : 36;
        // The phase turns the gear by phase × 36°, exactly one tooth, so phase 1 looks the same as
        // phase 0 and the turn loops without a jump.
        const qreal angle = phase * 2 * kPi / teeth + i * 2 * kPi / (teeth * 4);
        const QPointF at(50 + radius * std::cos(angle), 50 + radius * std::sin(angle));
        i == 0 ? gear.moveTo(at) : gear.lineTo(at);
    }
    gear.closeSubpath();
    // The hub circle is part of the same path, so under the path's default odd-even rule it is
    // left as a hole.
    gear.addEllipse(QPointF(50, 50), 14, 14);
    Fill(p, gear, ink.Body, ink, 3);
}

void Home(QPainter& p, const TGlyphInk& ink, qreal) {
    QPainterPath house;
    house.moveTo(50, 8);
    house.lineTo(94, 48);
    house.lineTo(82, 48);
    house.lineTo(82, 92);
    house.lineTo(18, 92);
    house.lineTo(18, 48);
    house.lineTo(6, 48);
    house.closeSubpath();
    // The seven points trace the roof with eaves that stick out to x = 6 and x = 94, then the
    // walls.
    Fill(p, house, ink.Body, ink, 4);
    QPainterPath door;
    door.addRoundedRect(QRectF(40, 60, 20, 32), 3, 3);
    Fill(p, door, ink.Light, ink, 3);
    QPainterPath window;
    window.addRect(QRectF(24, 54, 12, 12));
    window.addRect(QRectF(64, 54, 12, 12));
    Fill(p, window, ink.Light, ink, 2);
}

QPainterPath CloudPath() {
    QPainterPath cloud;
    cloud.addEllipse(QRectF(8, 42, 40, 36));
    cloud.addEllipse(QRectF(24, 20, 46, 46));
    cloud.addEllipse(QRectF(52, 36, 40, 40));
    cloud.addRoundedRect(QRectF(20, 56, 62, 22), 10, 10);
    // Merging the three ellipses and the base bar into one outline stops their overlapping edges
    // from showing through the fill.
    return MergedOutline(cloud);
}

void Cloud(QPainter& p, const TGlyphInk& ink, qreal) {
    Fill(p, CloudPath(), ink.Body, ink, 4);
}

void Lightning(QPainter& p, const TGlyphInk& ink, qreal) {
    QPainterPath bolt;
    bolt.moveTo(58, 4);
    bolt.lineTo(20, 56);
    bolt.lineTo(46, 56);
    bolt.lineTo(36, 96);
    bolt.lineTo(80, 40);
    bolt.lineTo(54, 40);
    bolt.closeSubpath();
    Fill(p, bolt, ink.Body, ink, 4);
}

void Envelope(QPainter& p, const TGlyphInk& ink, qreal) {
    QPainterPath body;
    body.addRoundedRect(QRectF(8, 22, 84, 58), 6, 6);
    Fill(p, body, ink.Body, ink, 4);
    QPainterPath flap;
    flap.moveTo(10, 26);
    flap.lineTo(50, 56);
    flap.lineTo(90, 26);
    p.setPen(LinePen(ink, 4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
}

void Pin(QPainter& p, const TGlyphInk& ink, qreal) {
    QPainterPath pin;
    pin.moveTo(50, 96);
    pin.cubicTo(30, 70, 16, 56, 16, 40);
    pin.arcTo(QRectF(16, 6, 68, 68), 180, -180);
    pin.cubicTo(84, 56, 70, 70, 50, 96);
    Fill(p, pin, ink.Body, ink, 4);
    Fill(p, Circle(QPointF(50, 40), 14), ink.Light, ink, 3);
}

void Magnifier(QPainter& p, const TGlyphInk& ink, qreal) {
    p.setPen(QPen(ink.Line, 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(62, 62), QPointF(88, 88));
    Fill(p, Circle(QPointF(40, 40), 30), ink.Light, ink, 8);
}

void Bell(QPainter& p, const TGlyphInk& ink, qreal) {
    QPainterPath bell;
    bell.moveTo(50, 12);
    bell.cubicTo(24, 12, 24, 40, 22, 58);
    bell.cubicTo(20, 70, 10, 74, 10, 80);
    bell.lineTo(90, 80);
    bell.cubicTo(90, 74, 80, 70, 78, 58);
    bell.cubicTo(76, 40, 76, 12, 50, 12);
    Fill(p, bell, ink.Body, ink, 4);
    Fill(p, Circle(QPointF(50, 86), 8), ink.Line, ink, 2);
    Fill(p, Circle(QPointF(50, 10), 5), ink.Body, ink, 3);
}

void Tree(QPainter& p, const TGlyphInk& ink, qreal phase) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 70, 30));
    p.drawRect(QRectF(43, 80, 14, 16));
    for (int tier = 0; tier < 3; ++tier) {
        QPainterPath layer;
        // Tiers start at y = 10, 30 and 50 and widen by 10 each time (half widths 20, 30, 40);
        // every tier is 34 tall, so each one overlaps the next.
        const qreal top = 10 + tier * 20, half = 20 + tier * 10;
        layer.moveTo(50, top);
        layer.lineTo(50 + half, top + 34);
        layer.lineTo(50 - half, top + 34);
        layer.closeSubpath();
        Fill(p, layer, ink.Body, ink, 3);
    }
    const QColor bulbs[3] = {QColor(230, 40, 40), QColor(250, 200, 30), QColor(60, 140, 240)};
    const QPointF places[6] = {{42, 38}, {58, 50}, {36, 62}, {62, 72}, {48, 76}, {54, 30}};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        // floor(phase × 3) shifts every bulb one colour further along at each third of the phase;
        // for example, phase 0.5 shifts them by one.
        p.setBrush(bulbs[(i + static_cast<int>(phase * 3)) % 3]);
        p.drawEllipse(places[i], 4, 4);
    }
    Fill(p, StarPath(QPointF(50, 10), 10, 4, 5), QColor(255, 210, 40), ink, 2);
}

void Snowflake(QPainter& p, const TGlyphInk& ink, qreal) {
    // Two passes: a wide stroke in the line colour, then a narrower one in the body colour on top,
    // so each arm gets an outline.
    for (const auto& [colour, width] : {std::pair{ink.Line, 12.0}, std::pair{ink.Body, 6.0}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        for (int arm = 0; arm < 6; ++arm) {
            p.save();
            p.translate(50, 50);
            // Each arm is drawn pointing up, then rotated about the centre by a multiple of 60°.
            p.rotate(arm * 60);
            p.drawLine(QPointF(0, 0), QPointF(0, -42));
            p.drawLine(QPointF(0, -26), QPointF(-12, -36));
            p.drawLine(QPointF(0, -26), QPointF(12, -36));
            p.restore();
        }
    }
}

void Gift(QPainter& p, const TGlyphInk& ink, qreal) {
    QPainterPath box;
    box.addRect(QRectF(14, 42, 72, 50));
    Fill(p, box, ink.Body, ink, 4);
    QPainterPath lid;
    lid.addRect(QRectF(8, 30, 84, 16));
    Fill(p, lid, ink.Body, ink, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.Light);
    // The ribbon strip is drawn last, over the box and lid, and runs from the lid's top to the
    // box's bottom.
    p.drawRect(QRectF(44, 30, 12, 62));
    p.setPen(LinePen(ink, 4));
    p.drawEllipse(QRectF(26, 10, 24, 20));
    p.drawEllipse(QRectF(50, 10, 24, 20));
}

void Pumpkin(QPainter& p, const TGlyphInk& ink, qreal phase) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 120, 40));
    p.drawRoundedRect(QRectF(45, 8, 10, 18), 3, 3);
    for (const QRectF& lobe : {QRectF(8, 24, 50, 68), QRectF(42, 24, 50, 68), QRectF(26, 22, 48, 72)}) {
        Fill(
            p,
            [&] {
                QPainterPath path;
                path.addEllipse(lobe);
                return path;
            }(),
            ink.Body, ink, 3);
    }
    // The glow's brightness swings between 0.6 and 1.0 with the sine of the phase, while its hue
    // stays fixed.
    const QColor glow = QColor::fromHsvF(0.13, 1, 0.8 + 0.2 * std::sin(phase * 2 * kPi));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawPath(StarPath(QPointF(36, 48), 8, 8, 3, kPi / 3));
    p.drawPath(StarPath(QPointF(64, 48), 8, 8, 3, kPi / 3));
    QPainterPath mouth;
    mouth.moveTo(30, 66);
    mouth.quadTo(50, 86, 70, 66);
    mouth.quadTo(50, 76, 30, 66);
    p.drawPath(mouth);
}

void Egg(QPainter& p, const TGlyphInk& ink, qreal) {
    QPainterPath egg;
    egg.moveTo(50, 6);
    egg.cubicTo(78, 6, 88, 60, 86, 70);
    egg.cubicTo(84, 88, 68, 96, 50, 96);
    egg.cubicTo(32, 96, 16, 88, 14, 70);
    egg.cubicTo(12, 60, 22, 6, 50, 6);
    Fill(p, egg, ink.Body, ink, 4);
    p.save();
    // The clip keeps the zigzag band and the dots inside the egg; restore removes the clip again.
    p.setClipPath(egg);
    p.setPen(QPen(ink.Light, 7));
    QPainterPath zigzag;
    for (int i = 0; i <= 10; ++i) {
        // The zigzag's points alternate between y = 44 and y = 52, 9 apart across the egg.
        const QPointF at(8 + i * 9, i % 2 ? 44 : 52);
        i == 0 ? zigzag.moveTo(at) : zigzag.lineTo(at);
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(zigzag);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.Line);
    for (int i = 0; i < 4; ++i) {
        p.drawEllipse(QPointF(26 + i * 16, 72), 4, 4);
    }
    p.restore();
}

void Balloon(QPainter& p, const TGlyphInk& ink, qreal) {
    p.setPen(QPen(ink.Line, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath string;
    string.moveTo(50, 74);
    string.cubicTo(40, 84, 60, 88, 48, 98);
    p.drawPath(string);
    QPainterPath balloon;
    balloon.addEllipse(QRectF(20, 4, 60, 70));
    Fill(p, balloon, ink.Body, ink, 3);
    QPainterPath knot;
    knot.moveTo(46, 78);
    knot.lineTo(54, 78);
    knot.lineTo(50, 72);
    knot.closeSubpath();
    Fill(p, knot, ink.Body, ink, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.Light);
    p.drawEllipse(QRectF(32, 16, 12, 18));
}

void Candle(QPainter& p, const TGlyphInk& ink, qreal phase) {
    QPainterPath body;
    body.addRoundedRect(QRectF(34, 40, 32, 56), 4, 4);
    Fill(p, body, ink.Body, ink, 3);
    p.setPen(QPen(ink.Line, 3));
    p.drawLine(QPointF(50, 40), QPointF(50, 32));
    // The flame's tip and upper control point move ±4 sideways, while its base stays on the wick.
    const qreal sway = 4 * std::sin(phase * 2 * kPi);
    QPainterPath flame;
    flame.moveTo(50, 34);
    flame.cubicTo(38, 28, 44 + sway, 14, 50 + sway, 4);
    flame.cubicTo(56 + sway, 14, 62, 28, 50, 34);
    p.setPen(QPen(QColor(230, 100, 0), 2));
    p.setBrush(QColor(255, 200, 40));
    p.drawPath(flame);
}

void Firework(QPainter& p, const TGlyphInk& ink, qreal phase) {
    // The reach of the rays swings between 20 and 46 with the sine of the phase; at phase 0 it is
    // 33.
    const qreal reach = 20 + 26 * (0.5 + 0.5 * std::sin(phase * 2 * kPi));
    for (int ray = 0; ray < 12; ++ray) {
        const qreal angle = ray * kPi / 6;
        const QPointF tip(50 + reach * std::cos(angle), 50 + reach * std::sin(angle));
        // 12 rays, 30° apart, alternate between the body and light colours; each ray starts 8 from
        // the centre and ends in a dot.
        p.setPen(QPen(ray % 2 ? ink.Body : ink.Light, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(50 + 8 * std::cos(angle), 50 + 8 * std::sin(angle)), tip);
        p.setPen(Qt::NoPen);
        p.setBrush(ink.Line);
        p.drawEllipse(tip, 4, 4);
    }
}

void Moon(QPainter& p, const TGlyphInk& ink, qreal) {
    // The crescent is the big circle minus a second circle shifted up and to the right.
    QPainterPath moon = Circle(QPointF(46, 50), 40).subtracted(Circle(QPointF(66, 40), 34));
    Fill(p, moon, ink.Body, ink, 4);
    Fill(p, StarPath(QPointF(74, 70), 12, 5, 5), ink.Light, ink, 2);
}

void Sun(QPainter& p, const TGlyphInk& ink, qreal phase) {
    p.save();
    p.translate(50, 50);
    // The rays turn by phase × 30°, exactly one ray spacing, so phase 1 matches phase 0.
    p.rotate(phase * 30);
    for (int ray = 0; ray < 12; ++ray) {
        p.setPen(QPen(ink.Line, 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -34), QPointF(0, -46));
        // The rotation builds up, so each ray is drawn 30° further round than the one before it.
        p.rotate(30);
    }
    p.restore();
    // The disc is drawn after restore, in untransformed grid space, and covers the inner ends of
    // the rays.
    Fill(p, Circle(QPointF(50, 50), 27), ink.Body, ink, 4);
}

void Leaf(QPainter& p, const TGlyphInk& ink, qreal) {
    QPainterPath leaf;
    leaf.moveTo(14, 88);
    leaf.cubicTo(10, 40, 40, 10, 90, 10);
    leaf.cubicTo(90, 60, 60, 90, 14, 88);
    Fill(p, leaf, ink.Body, ink, 4);
    p.setPen(QPen(ink.Light, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 84), QPointF(76, 24));
    for (int i = 1; i <= 3; ++i) {
        const QPointF at(18 + i * 14, 84 - i * 14);
        p.drawLine(at, at + QPointF(0, -16));
        p.drawLine(at, at + QPointF(16, 0));
    }
}

void Flower(QPainter& p, const TGlyphInk& ink, qreal phase) {
    p.save();
    p.translate(50, 50);
    // The petals turn by phase × 72°, exactly one petal spacing, so phase 1 matches phase 0.
    p.rotate(phase * 72);
    for (int petal = 0; petal < 5; ++petal) {
        QPainterPath shape;
        shape.addEllipse(QRectF(-14, -46, 28, 40));
        Fill(p, shape, ink.Body, ink, 3);
        p.rotate(72);
    }
    p.restore();
    // The centre is drawn after the petals so it covers the point where they meet.
    Fill(p, Circle(QPointF(50, 50), 14), ink.Light, ink, 3);
}

void Paw(QPainter& p, const TGlyphInk& ink, qreal) {
    QPainterPath pad;
    pad.moveTo(50, 48);
    pad.cubicTo(72, 48, 84, 72, 76, 84);
    pad.cubicTo(68, 96, 56, 86, 50, 86);
    pad.cubicTo(44, 86, 32, 96, 24, 84);
    pad.cubicTo(16, 72, 28, 48, 50, 48);
    Fill(p, pad, ink.Body, ink, 3);
    const QRectF toes[4] = {{8, 30, 18, 24}, {28, 10, 18, 26}, {54, 10, 18, 26}, {74, 30, 18, 24}};
    for (const QRectF& toe : toes) {
        QPainterPath path;
        path.addEllipse(toe);
        Fill(p, path, ink.Body, ink, 3);
    }
}

void Cup(QPainter& p, const TGlyphInk& ink, qreal phase) {
    p.setPen(QPen(ink.Line, 8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The handle ring is drawn first, so the cup body covers its left part.
    p.drawEllipse(QRectF(62, 44, 26, 26));
    QPainterPath cup;
    cup.moveTo(12, 36);
    cup.lineTo(76, 36);
    cup.cubicTo(76, 70, 66, 88, 44, 88);
    cup.cubicTo(22, 88, 12, 70, 12, 36);
    Fill(p, cup, ink.Body, ink, 4);
    p.setPen(QPen(ink.Line, 4, Qt::SolidLine, Qt::RoundCap));
    for (int wisp = 0; wisp < 3; ++wisp) {
        // Each wisp's sine is offset by its own index in radians, so the three wisps rise and fall
        // out of step.
        const qreal x = 28 + wisp * 16, lift = 4 * std::sin(phase * 2 * kPi + wisp);
        QPainterPath steam;
        steam.moveTo(x, 28);
        steam.cubicTo(x - 6, 20 + lift, x + 6, 14 + lift, x, 6 + lift);
        p.drawPath(steam);
    }
}

void FaceFeatures(QPainter& p, const TGlyphInk& ink, qreal eyesY, qreal phase) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink.Line);
    // The eyes close to a height of 1.5 during the last 15% of each phase cycle, and are open
    // otherwise.
    const qreal blink = std::fmod(phase, 1.0) > 0.85 ? 1.5 : 7;
    p.drawEllipse(QPointF(36, eyesY), 6, blink);
    p.drawEllipse(QPointF(64, eyesY), 6, blink);
    // The cheeks are a half-transparent pink, placed 14 below the eye line.
    p.setBrush(QColor(255, 140, 160, 200));
    p.drawEllipse(QPointF(24, eyesY + 14), 7, 4);
    p.drawEllipse(QPointF(76, eyesY + 14), 7, 4);
    p.setPen(LinePen(ink, 3));
    p.setBrush(Qt::NoBrush);
    // Two lower half-circles side by side, from 180° through 360°, make the mouth.
    p.drawArc(QRectF(40, eyesY + 4, 10, 10), 180 * 16, 180 * 16);
    p.drawArc(QRectF(50, eyesY + 4, 10, 10), 180 * 16, 180 * 16);
}

void CatFace(QPainter& p, const TGlyphInk& ink, qreal phase) {
    QPainterPath head;
    head.addEllipse(QRectF(10, 26, 80, 68));
    QPainterPath ears;
    ears.moveTo(14, 44);
    ears.lineTo(20, 6);
    ears.lineTo(44, 28);
    ears.moveTo(86, 44);
    ears.lineTo(80, 6);
    ears.lineTo(56, 28);
    // united joins the head ellipse and both ear triangles into one filled outline.
    Fill(p, head.united(ears), ink.Body, ink, 4);
    FaceFeatures(p, ink, 56, phase);
    p.setPen(QPen(ink.Line, 2));
    // Each side gets two whiskers that spread 4 up and 4 down from their outer ends and meet at y
    // = 68 at the cheek.
    for (const qreal dy : {-4.0, 4.0}) {
        p.drawLine(QPointF(4, 68 + dy), QPointF(24, 68));
        p.drawLine(QPointF(96, 68 + dy), QPointF(76, 68));
    }
}

void BearFace(QPainter& p, const TGlyphInk& ink, qreal phase) {
    QPainterPath head;
    head.addEllipse(QRectF(12, 20, 76, 72));
    head.addEllipse(QRectF(8, 10, 30, 30));
    head.addEllipse(QRectF(62, 10, 30, 30));
    // Merging the ears with the head keeps the overlapping arcs from being stroked across the
    // face.
    Fill(p, MergedOutline(head), ink.Body, ink, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.Light);
    p.drawEllipse(QRectF(34, 58, 32, 24));
    FaceFeatures(p, ink, 52, phase);
    p.setBrush(ink.Line);
    p.drawEllipse(QPointF(50, 62), 5, 4);
}

void Bunny(QPainter& p, const TGlyphInk& ink, qreal phase) {
    QPainterPath head;
    head.addEllipse(QRectF(16, 40, 68, 56));
    head.addEllipse(QRectF(24, 2, 18, 50));
    head.addEllipse(QRectF(58, 2, 18, 50));
    Fill(p, MergedOutline(head), ink.Body, ink, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.Light);
    p.drawEllipse(QRectF(29, 10, 8, 32));
    p.drawEllipse(QRectF(63, 10, 8, 32));
    FaceFeatures(p, ink, 66, phase);
}

void Smiley(QPainter& p, const TGlyphInk& ink, qreal phase) {
    Fill(p, Circle(QPointF(50, 50), 44), ink.Body, ink, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.Line);
    // Same blink rule as FaceFeatures, with taller open eyes.
    const qreal blink = std::fmod(phase, 1.0) > 0.85 ? 1.5 : 9;
    p.drawEllipse(QPointF(35, 38), 6, blink);
    p.drawEllipse(QPointF(65, 38), 6, blink);
    p.setPen(QPen(ink.Line, 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Spanning 200° to 340° puts the smile's arc across the lower part of the circle.
    p.drawArc(QRectF(26, 30, 48, 44), 200 * 16, 140 * 16);
}

void Chip(QPainter& p, const TGlyphInk& ink, qreal phase) {
    p.setPen(QPen(ink.Line, 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        // Four pins per side, at 32, 44, 56 and 68, drawn before the body so it covers their inner
        // ends.
        const qreal at = 32 + i * 12;
        p.drawLine(QPointF(at, 6), QPointF(at, 22));
        p.drawLine(QPointF(at, 78), QPointF(at, 94));
        p.drawLine(QPointF(6, at), QPointF(22, at));
        p.drawLine(QPointF(78, at), QPointF(94, at));
    }
    QPainterPath body;
    body.addRoundedRect(QRectF(20, 20, 60, 60), 6, 6);
    Fill(p, body, ink.Body, ink, 3);
    QPainterPath core;
    core.addRect(QRectF(34, 34, 32, 32));
    // The core's hue moves from 0.5 by 0.3 of the phase and wraps at 1.
    Fill(p, core, QColor::fromHsvF(std::fmod(0.5 + phase * 0.3, 1.0), 0.6, 1.0), ink, 2);
}

void Wifi(QPainter& p, const TGlyphInk& ink, qreal phase) {
    // A phase of zero or less shows all 3 arcs. Otherwise the count cycles 0, 1, 2, 3 over the
    // four quarters of each phase unit; for example, phase 0.6 gives int(2.4) = 2 arcs.
    const int shown = phase <= 0 ? 3 : static_cast<int>(phase * 4) % 4;
    p.setBrush(Qt::NoBrush);
    for (int arc = 0; arc < 3; ++arc) {
        const qreal radius = 20 + arc * 18;
        const QRectF box(50 - radius, 84 - radius, 2 * radius, 2 * radius);
        p.setPen(QPen(ink.Line, 14, Qt::SolidLine, Qt::RoundCap));
        // Every arc is a 90° quarter centred on (50, 84), stroked wide in the line colour and then
        // narrower in the body or light colour, so it gets an outline.
        p.drawArc(box, 45 * 16, 90 * 16);
        p.setPen(QPen(arc < shown ? ink.Body : ink.Light, 8, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(box, 45 * 16, 90 * 16);
    }
    Fill(p, Circle(QPointF(50, 84), 8), ink.Body, ink, 3);
}

void Battery(QPainter& p, const TGlyphInk& ink, qreal phase) {
    QPainterPath shell;
    shell.addRoundedRect(QRectF(6, 28, 80, 44), 8, 8);
    Fill(p, shell, ink.Light, ink, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.Line);
    p.drawRoundedRect(QRectF(86, 40, 8, 20), 3, 3);
    // A phase of zero or less shows a 75% charge; otherwise the phase is the fill fraction of the
    // 64-wide cell.
    const qreal level = phase <= 0 ? 0.75 : phase;
    p.setBrush(ink.Body);
    p.drawRoundedRect(QRectF(14, 36, 64 * level, 28), 4, 4);
}

void Power(QPainter& p, const TGlyphInk& ink, qreal) {
    // Two passes: a wide stroke in the line colour under a narrower one in the body colour, which
    // outlines the ring and the bar.
    for (const auto& [colour, width] : {std::pair{ink.Line, 16.0}, std::pair{ink.Body, 9.0}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(14, 16, 72, 72), 120 * 16, -300 * 16);
        p.drawLine(QPointF(50, 8), QPointF(50, 46));
    }
}

void Code(QPainter& p, const TGlyphInk& ink, qreal) {
    // Same two-pass stroke as Power, giving outlined angle brackets and slash.
    for (const auto& [colour, width] : {std::pair{ink.Line, 16.0}, std::pair{ink.Body, 9.0}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath marks;
        marks.moveTo(30, 26);
        marks.lineTo(8, 50);
        marks.lineTo(30, 74);
        marks.moveTo(70, 26);
        marks.lineTo(92, 50);
        marks.lineTo(70, 74);
        marks.moveTo(58, 18);
        marks.lineTo(42, 82);
        p.drawPath(marks);
    }
}

void Crown(QPainter& p, const TGlyphInk& ink, qreal) {
    QPainterPath crown;
    crown.moveTo(10, 80);
    crown.lineTo(6, 28);
    crown.lineTo(30, 50);
    crown.lineTo(50, 16);
    crown.lineTo(70, 50);
    crown.lineTo(94, 28);
    crown.lineTo(90, 80);
    crown.closeSubpath();
    Fill(p, crown, ink.Body, ink, 4);
    QPainterPath band;
    band.addRect(QRectF(10, 74, 80, 14));
    Fill(p, band, ink.Body, ink, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.Light);
    for (const QPointF& jewel : {QPointF(6, 26), QPointF(50, 14), QPointF(94, 26)}) {
        p.drawEllipse(jewel, 6, 6);
    }
    // The fourth jewel sits on the band rather than on a tip.
    p.drawEllipse(QPointF(50, 62), 6, 6);
}

void Chart(QPainter& p, const TGlyphInk& ink, qreal phase) {
    const qreal heights[4] = {30, 46, 38, 64};
    for (int bar = 0; bar < 4; ++bar) {
        // A phase of zero or less shows every bar full. Otherwise bar b is full once phase ≥ (0.4
        // + 0.6 b) / 4. At phase 0.25, bars 0 and 1 are full, bar 2 grows to 0.4, and bar 3's −0.2
        // is clamped to 0.1; that gives heights 15.2 and 6.4.
        const qreal grow = phase <= 0 ? 1 : std::min<qreal>(1, phase * 4 - bar * 0.6 + 0.6);
        const qreal h = heights[bar] * std::max<qreal>(0.1, grow);
        QPainterPath column;
        // Bars stand on y = 88 and grow upwards, 20 apart.
        column.addRect(QRectF(12 + bar * 20, 88 - h, 14, h));
        Fill(p, column, bar == 3 ? ink.Light : ink.Body, ink, 3);
    }
    p.setPen(QPen(ink.Line, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath trend;
    trend.moveTo(10, 50);
    trend.lineTo(36, 34);
    trend.lineTo(56, 42);
    trend.lineTo(88, 12);
    p.drawPath(trend);
    // The two short strokes make the arrowhead at the trend line's end point.
    p.drawLine(QPointF(88, 12), QPointF(74, 14));
    p.drawLine(QPointF(88, 12), QPointF(86, 26));
}

void Mountain(QPainter& p, const TGlyphInk& ink, qreal) {
    Fill(p, Circle(QPointF(74, 26), 12), ink.Light, ink, 3);
    QPainterPath range;
    range.moveTo(4, 88);
    range.lineTo(36, 30);
    range.lineTo(54, 58);
    range.lineTo(66, 44);
    range.lineTo(96, 88);
    range.closeSubpath();
    Fill(p, range, ink.Body, ink, 4);
    QPainterPath snow;
    snow.moveTo(36, 30);
    snow.lineTo(46, 48);
    snow.lineTo(40, 44);
    snow.lineTo(34, 50);
    snow.lineTo(28, 44);
    snow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(snow);
}

void Book(QPainter& p, const TGlyphInk& ink, qreal) {
    for (const bool right : {false, true}) {
        QPainterPath page;
        // s is −1 for the left page and +1 for the right, mirroring the same curve about x = 50.
        const qreal s = right ? 1 : -1;
        page.moveTo(50, 24);
        page.cubicTo(50 + s * 14, 14, 50 + s * 34, 14, 50 + s * 44, 20);
        page.lineTo(50 + s * 44, 84);
        page.cubicTo(50 + s * 34, 78, 50 + s * 14, 78, 50, 88);
        page.closeSubpath();
        Fill(p, page, right ? ink.Light : ink.Body, ink, 4);
    }
}

void Dumbbell(QPainter& p, const TGlyphInk& ink, qreal) {
    p.setPen(QPen(ink.Line, 8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 50), QPointF(80, 50));
    for (const qreal x : {8.0, 22.0, 66.0, 80.0}) {
        QPainterPath plate;
        // The outer plates at x = 8 and x = 80 are shorter (36) than the inner ones (56).
        const bool outer = x == 8.0 || x == 80.0;
        plate.addRoundedRect(QRectF(x, outer ? 32 : 22, 12, outer ? 36 : 56), 4, 4);
        Fill(p, plate, ink.Body, ink, 3);
    }
}

void Fish(QPainter& p, const TGlyphInk& ink, qreal phase) {
    // The two tail tips move ±6 up and down together with the sine of the phase.
    const qreal flap = 6 * std::sin(phase * 2 * kPi);
    QPainterPath fish;
    fish.moveTo(8, 50);
    fish.cubicTo(24, 20, 60, 18, 76, 50);
    fish.lineTo(94, 34 + flap);
    fish.lineTo(94, 66 + flap);
    fish.lineTo(76, 50);
    fish.cubicTo(60, 82, 24, 80, 8, 50);
    Fill(p, fish, ink.Body, ink, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.Line);
    p.drawEllipse(QPointF(26, 46), 4, 4);
    p.setPen(QPen(ink.Light, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(38, 34, 16, 32), -60 * 16, 120 * 16);
}

void Clover(QPainter& p, const TGlyphInk& ink, qreal) {
    p.setPen(QPen(ink.Line, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 54), QPointF(66, 94));
    for (int leaf = 0; leaf < 4; ++leaf) {
        p.save();
        p.translate(50, 50);
        p.rotate(45 + leaf * 90);
        // Each leaf is a heart whose point sits 4 from the centre, turned 45° plus a multiple of
        // 90°, so the four points meet in the middle.
        Fill(p, HeartPath(QRectF(-18, -44, 36, 40)), ink.Body, ink, 3);
        p.restore();
    }
}

void Eye(QPainter& p, const TGlyphInk& ink, qreal phase) {
    QPainterPath eye;
    eye.moveTo(4, 50);
    eye.quadTo(50, 6, 96, 50);
    eye.quadTo(50, 94, 4, 50);
    Fill(p, eye, ink.Light, ink, 5);
    // The iris and pupil slide ±10 sideways with the sine of the phase.
    const qreal look = 10 * std::sin(phase * 2 * kPi);
    Fill(p, Circle(QPointF(50 + look, 50), 20), ink.Body, ink, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.Line);
    p.drawEllipse(QPointF(50 + look, 50), 9, 9);
}

using TGlyphPainter = void (*)(QPainter&, const TGlyphInk&, qreal);

TGlyphPainter PainterOf(TGlyph glyph) {
    // None gives no painter, and so does any value the switch does not list, through the return
    // after it.
    switch (glyph) {
    case TGlyph::None:
        return nullptr;
    case TGlyph::Heart:
        return Heart;
    case TGlyph::Star:
        return Star;
    case TGlyph::Copyright:
        return Copyright;
    case TGlyph::Lock:
        return Lock;
    case TGlyph::Check:
        return Check;
    case TGlyph::Camera:
        return Camera;
    case TGlyph::Music:
        return Music;
    case TGlyph::Play:
        return Play;
    case TGlyph::Gear:
        return Gear;
    case TGlyph::Home:
        return Home;
    case TGlyph::Cloud:
        return Cloud;
    case TGlyph::Lightning:
        return Lightning;
    case TGlyph::Envelope:
        return Envelope;
    case TGlyph::Pin:
        return Pin;
    case TGlyph::Magnifier:
        return Magnifier;
    case TGlyph::Bell:
        return Bell;
    case TGlyph::Tree:
        return Tree;
    case TGlyph::Snowflake:
        return Snowflake;
    case TGlyph::Gift:
        return Gift;
    case TGlyph::Pumpkin:
        return Pumpkin;
    case TGlyph::Egg:
        return Egg;
    case TGlyph::Balloon:
        return Balloon;
    case TGlyph::Candle:
        return Candle;
    case TGlyph::Firework:
        return Firework;
    case TGlyph::Moon:
        return Moon;
    case TGlyph::Sun:
        return Sun;
    case TGlyph::Leaf:
        return Leaf;
    case TGlyph::Flower:
        return Flower;
    case TGlyph::Paw:
        return Paw;
    case TGlyph::Cup:
        return Cup;
    case TGlyph::CatFace:
        return CatFace;
    case TGlyph::BearFace:
        return BearFace;
    case TGlyph::Bunny:
        return Bunny;
    case TGlyph::Smiley:
        return Smiley;
    case TGlyph::Chip:
        return Chip;
    case TGlyph::Wifi:
        return Wifi;
    case TGlyph::Battery:
        return Battery;
    case TGlyph::Power:
        return Power;
    case TGlyph::Code:
        return Code;
    case TGlyph::Crown:
        return Crown;
    case TGlyph::Chart:
        return Chart;
    case TGlyph::Mountain:
        return Mountain;
    case TGlyph::Book:
        return Book;
    case TGlyph::Dumbbell:
        return Dumbbell;
    case TGlyph::Fish:
        return Fish;
    case TGlyph::Clover:
        return Clover;
    case TGlyph::Eye:
        return Eye;
    }
    return nullptr;
}

} // namespace

// Takes the path by value. The winding rule makes overlapping subpaths count as one area, and
// simplified() then turns that area into a single outline with no inner edges.
QPainterPath MergedOutline(QPainterPath path) {
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

void PaintGlyph(QPainter& painter, const QRectF& box, TGlyph glyph, const TGlyphInk& ink, qreal phase) {
    const TGlyphPainter paint = PainterOf(glyph);
    if (!paint) {
        return;
    }
    // The glyph fills the largest square centred in the box. For a 200 × 120 box, side is 120, the
    // grid origin sits 40 in from the box's left edge, and the scale is 1.2.
    const qreal side = std::min(box.width(), box.height());
    // save/restore keeps the glyph's pens, brushes, transforms and clip from leaking to the
    // caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 100, side / 100);
    paint(painter, ink, phase);
    painter.restore();
}
