/*
 * Paints a configurable emblem into a box with QPainter. It picks a colour scheme by index,
 * optionally hue-shifted, and draws a frame chosen by TFrame. A glyph, a main text and a subtext
 * are then laid out in the rectangle the frame leaves, with optional sparkles around the box.
 * PaintEmblem builds the pose transform and calls PaintFrame before PaintContent, because the
 * content's place is the frame's return value. Texts become outlines from a bold 100-pixel DejaVu
 * face scaled to their place, so their size follows the place, not the font.
 */
#include "Emblem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

namespace {

constexpr qreal kPi = std::numbers::pi;

// Main fills shapes, Dark edges them, and Light draws the lines and texts that sit on filled
// shapes.
struct TScheme {
    QColor Main;
    QColor Dark;
    QColor Light;
};

TScheme Scheme(int index, qreal hueShift) {
    static const TScheme schemes[kSchemeCount] = {
        {QColor(210, 36, 48), QColor(110, 12, 22), QColor(255, 236, 236)},
        {QColor(36, 100, 210), QColor(14, 40, 110), QColor(230, 240, 255)},
        {QColor(34, 150, 72), QColor(10, 70, 30), QColor(232, 250, 236)},
        {QColor(232, 170, 24), QColor(120, 72, 0), QColor(255, 248, 220)},
        {QColor(136, 56, 190), QColor(60, 16, 96), QColor(244, 232, 255)},
        {QColor(236, 84, 146), QColor(130, 20, 70), QColor(255, 234, 244)},
        {QColor(0, 150, 160), QColor(0, 66, 74), QColor(224, 252, 252)},
        {QColor(244, 120, 24), QColor(130, 50, 0), QColor(255, 240, 224)},
        {QColor(64, 66, 76), QColor(20, 20, 26), QColor(240, 240, 244)},
        {QColor(24, 46, 100), QColor(8, 16, 44), QColor(226, 234, 255)},
        {QColor(0, 200, 232), QColor(0, 60, 90), QColor(220, 255, 255)},
        {QColor(146, 94, 50), QColor(66, 36, 12), QColor(252, 240, 226)},
    };
    // The double modulo also wraps negative indices: −1 becomes the last scheme, where a single %
    // would give a negative index.
    TScheme scheme = schemes[((index % kSchemeCount) + kSchemeCount) % kSchemeCount];
    if (hueShift != 0) {
        for (QColor* colour : {&scheme.Main, &scheme.Dark, &scheme.Light}) {
            // hsvHueF is −1 for greys, so those are treated as hue 0. Saturation and value are
            // kept, so only the hue turns.
            const qreal hue = std::max<qreal>(0, colour->hsvHueF());
            *colour =
                QColor::fromHsvF(std::fmod(hue + hueShift, 1.0), colour->hsvSaturationF(), colour->valueF());
        }
    }
    return scheme;
}

// An enum value outside the four cases keeps the default family, at the same size and weight.
QFont FaceFont(TFace face) {
    QFont font;
    switch (face) {
    case TFace::Sans:
        font = QFont(QStringLiteral("DejaVu Sans"));
        break;
    case TFace::Serif:
        font = QFont(QStringLiteral("DejaVu Serif"));
        break;
    case TFace::Condensed:
        font = QFont(QStringLiteral("DejaVu Sans Condensed"));
        break;
    case TFace::Mono:
        font = QFont(QStringLiteral("DejaVu Sans Mono"));
        break;
    }
    font.setPixelSize(100);
    font.setBold(true);
    return font;
}

// The text as an outline 100 pixels high, its box starting at (0, 0).
QPainterPath TextPath(const QString& text, TFace face) {
    QPainterPath path;
    // addText puts the baseline at y = 0, so the glyphs lie mostly above it. The translation moves
    // the outline's top left corner to the origin, which the fitting code below relies on.
    path.addText(0, 0, FaceFont(face), text);
    const QRectF bounds = path.boundingRect();
    return path.translated(-bounds.topLeft());
}

// The text scaled to fit `place` and centred in it.
QPainterPath FittedText(const QString& text, TFace face, const QRectF& place) {
    const QPainterPath path = TextPath(text, face);
    const QRectF bounds = path.boundingRect();
    // An empty outline, such as that of a blank text, comes back unscaled instead of being divided
    // by a zero width.
    if (bounds.isEmpty()) {
        return path;
    }
    // One scale for both axes keeps the letters' shape. A 400 × 100 outline in a 200 × 80 place
    // gets min(0.5, 0.8) = 0.5 and is centred as 200 × 50, with 15 pixels above and below.
    const qreal scale = std::min(place.width() / bounds.width(), place.height() / bounds.height());
    QTransform fit;
    fit.translate(place.center().x() - bounds.width() * scale / 2,
                  place.center().y() - bounds.height() * scale / 2);
    fit.scale(scale, scale);
    return fit.map(path);
}

qreal FitScale(const QPainterPath& path, const QRectF& place) {
    const QRectF bounds = path.boundingRect();
    // Zero for an empty outline, which makes any min() taken with it zero.
    return bounds.isEmpty() ? 0 : std::min(place.width() / bounds.width(), place.height() / bounds.height());
}

// The text on one line, or on two when breaking it at the space nearest its middle lets it be
// written larger.
QPainterPath FittedLines(const QString& text, TFace face, const QRectF& place) {
    const QPainterPath single = FittedText(text, face, place);
    int split = -1;
    // Picks the space nearest the middle, and on a tie the earlier one stays because the test is
    // strict. For "ab cd ef" (middle 4), the spaces at 2 and 5 are 2 and 1 away, so the text
    // breaks at 5.
    for (int at = 0; at < text.size(); ++at) {
        if (text[at] == ' ' &&
            (split < 0 || std::abs(at - text.size() / 2) < std::abs(split - text.size() / 2))) {
            split = at;
        }
    }
    if (split < 0) {
        return single;
    }
    // 6% of the height separates the lines, and each line gets half of the rest: the top one from
    // the place's top, the bottom one up from its bottom.
    const qreal gap = place.height() * 0.06;
    const qreal lineHeight = (place.height() - gap) / 2;
    const QRectF top(place.left(), place.top(), place.width(), lineHeight);
    const QRectF bottom(place.left(), place.bottom() - lineHeight, place.width(), lineHeight);
    const QPainterPath first = TextPath(text.left(split), face);
    const QPainterPath second = TextPath(text.mid(split + 1), face);
    // Both lines take the smaller of their two scales so they come out the same size. A line that
    // is empty, as after a leading space, scales 0, and the single line is kept.
    const qreal scale = std::min(FitScale(first, top), FitScale(second, bottom));
    // Two lines are used only when they come out more than 15% larger than one line. The single
    // line's scale is computed as FittedText computes it.
    if (scale <= FitScale(TextPath(text, face), place) * 1.15) {
        return single;
    }
    // Both lines at the same size, centred in their halves.
    QPainterPath lines;
    for (const auto& [line, half] : {std::pair{first, top}, std::pair{second, bottom}}) {
        const QRectF bounds = line.boundingRect();
        QTransform fit;
        fit.translate(half.center().x() - bounds.width() * scale / 2,
                      half.center().y() - bounds.height() * scale / 2);
        fit.scale(scale, scale);
        lines.addPath(fit.map(line));
    }
    return lines;
}

void PaintInk(QPainter& p, const QPainterPath& path, const QColor& fill, const QColor& edge,
              qreal edgeWidth) {
    // The edge is stroked before the fill is drawn over it. The fill hides the inner half of the
    // stroke, so only edgeWidth / 2 shows outside the outline.
    p.setPen(QPen(edge, edgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

QPainterPath StarPath(QPointF centre, qreal outer, qreal inner, int points) {
    QPainterPath path;
    // The 2 × points corners alternate between the outer and inner radius, π / points apart,
    // starting straight up at −π / 2. With five points the corners step 36° at a time.
    for (int i = 0; i < points * 2; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        const qreal angle = -kPi / 2 + i * kPi / points;
        const QPointF at(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        i == 0 ? path.moveTo(at) : path.lineTo(at);
    }
    path.closeSubpath();
    return path;
}

QPainterPath Polygon(QPointF centre, qreal radius, int corners, qreal turn) {
    QPainterPath path;
    for (int i = 0; i < corners; ++i) {
        // turn sets the angle of the first corner. Because y grows downwards, π / 6 puts hexagon
        // corners at the top and bottom, and −π / 2 puts a diamond corner at the top.
        const qreal angle = turn + i * 2 * kPi / corners;
        const QPointF at(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        i == 0 ? path.moveTo(at) : path.lineTo(at);
    }
    path.closeSubpath();
    return path;
}

QRectF Square(const QRectF& box, qreal fraction) {
    const qreal side = std::min(box.width(), box.height()) * fraction;
    return QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
}

// Text written along the top of a circle (or, with `below`, along its bottom, reading left to
// right).
void PaintRimText(QPainter& p, const QString& text, TFace face, QPointF centre, qreal radius, qreal height,
                  bool below, const QColor& ink) {
    // A text too long for half the rim is written smaller rather than squeezed.
    auto widthAt = [&](qreal size) {
        QFont font = FaceFont(face);
        font.setPixelSize(std::max(6, static_cast<int>(size)));
        const QFontMetricsF metrics(font);
        qreal total = 0;
        for (const QChar letter : text) {
            // Each letter's advance plus 12% of the size as extra tracking. Drawing adds the same
            // spacing, so this width matches the drawn one.
            total += metrics.horizontalAdvance(letter) + size * 0.12;
        }
        return total;
    };
    const qreal room = radius * kPi * 0.85;
    // The height shrinks in proportion when the width exceeds 85% of the half circumference π ×
    // radius, and it is never enlarged. The 1 guards against dividing by a zero width for an empty
    // text.
    height = std::min(height, height * room / std::max<qreal>(1, widthAt(height)));
    QFont font = FaceFont(face);
    font.setPixelSize(std::max(6, static_cast<int>(height)));
    const QFontMetricsF metrics(font);
    const qreal spacing = height * 0.12;
    const qreal total = widthAt(height);
    // The angle covered is arc length over radius, capped at 0.9 π. squeeze scales each advance
    // down when the cap bites, because a whole-pixel font size of at least 6 can keep the width
    // from shrinking exactly in proportion.
    const qreal span = std::min(total / radius, kPi * 0.9); // radians the text covers
    const qreal squeeze = span / std::max<qreal>(1e-6, total / radius);
    // Angles grow clockwise on screen. The top row starts at the left end of its arc and steps
    // forwards. The bottom row starts at its left end, π / 2 + span / 2, and steps backwards, so
    // both rows read left to right.
    qreal angle = below ? kPi / 2 + span / 2 : -kPi / 2 - span / 2;
    p.setFont(font);
    p.setPen(ink);
    for (const QChar letter : text) {
        const qreal advance = (metrics.horizontalAdvance(letter) + spacing) * squeeze / radius;
        // Each letter sits at the middle of its own angular share and is turned to the tangent
        // there, +90° on top and −90° below, so both rows stand upright.
        const qreal middle = below ? angle - advance / 2 : angle + advance / 2;
        p.save();
        p.translate(centre.x() + radius * std::cos(middle), centre.y() + radius * std::sin(middle));
        p.rotate(middle * 180 / kPi + (below ? -90 : 90));
        // The letter is centred on the rim point. On the bottom row the baseline moves 0.8 of the
        // ascent outwards, so most of each letter lies outside the radius, as on top.
        p.drawText(QPointF(-metrics.horizontalAdvance(letter) / 2, below ? metrics.ascent() * 0.8 : 0),
                   letter);
        p.restore();
        angle += below ? -advance : advance;
    }
}

QPainterPath ShieldPath(const QRectF& r) {
    QPainterPath path;
    // Starts at the top centre and curves to the right shoulder 10% down. It then runs down to the
    // point at the bottom centre and back up the mirrored left side, ending where it began.
    path.moveTo(r.center().x(), r.top());
    path.cubicTo(r.center().x() + r.width() * 0.25, r.top() + r.height() * 0.08, r.right(),
                 r.top() + r.height() * 0.1, r.right(), r.top() + r.height() * 0.1);
    path.cubicTo(r.right(), r.top() + r.height() * 0.6, r.center().x() + r.width() * 0.2,
                 r.top() + r.height() * 0.85, r.center().x(), r.bottom());
    path.cubicTo(r.center().x() - r.width() * 0.2, r.top() + r.height() * 0.85, r.left(),
                 r.top() + r.height() * 0.6, r.left(), r.top() + r.height() * 0.1);
    path.cubicTo(r.left(), r.top() + r.height() * 0.1, r.center().x() - r.width() * 0.25,
                 r.top() + r.height() * 0.08, r.center().x(), r.top());
    return path;
}

QPainterPath HeartPath(const QRectF& r) {
    QPainterPath path;
    const qreal w = r.width(), h = r.height();
    // Starts at the notch 26% down the centre and draws the left lobe. It then runs down to the
    // point at the bottom centre and draws the right lobe back to the notch.
    path.moveTo(r.left() + w * 0.5, r.top() + h * 0.26);
    path.cubicTo(r.left() + w * 0.5, r.top(), r.left(), r.top(), r.left(), r.top() + h * 0.32);
    path.cubicTo(r.left(), r.top() + h * 0.6, r.left() + w * 0.35, r.top() + h * 0.78, r.left() + w * 0.5,
                 r.bottom());
    path.cubicTo(r.left() + w * 0.65, r.top() + h * 0.78, r.right(), r.top() + h * 0.6, r.right(),
                 r.top() + h * 0.32);
    path.cubicTo(r.right(), r.top(), r.left() + w * 0.5, r.top(), r.left() + w * 0.5, r.top() + h * 0.26);
    return path;
}

QBrush Shade(const QRectF& r, const TScheme& s) {
    QLinearGradient shade(r.topLeft(), r.bottomLeft());
    shade.setColorAt(0, s.Main.lighter(125));
    shade.setColorAt(1, s.Main.darker(115));
    return shade;
}

// Paints the frame and returns where its content goes.
QRectF PaintFrame(QPainter& p, const QRectF& box, const TEmblem& e, const TScheme& s) {
    // unit is 1% of the box's shorter side, so pens, insets and corner radii scale with the
    // picture.
    const qreal unit = std::min(box.width(), box.height()) / 100;
    const QPen edge(s.Dark, 3 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Inner ornament lines are Light on a filled frame and Main when the emblem is hollow.
    const QPen line(e.Hollow ? s.Main : s.Light, 2.5 * unit);
    auto fill = [&](const QPainterPath& path) {
        // A hollow emblem only outlines its shapes, in Main with a wider pen. Otherwise they are
        // edged in Dark and filled with a vertical gradient over their own bounding box.
        if (e.Hollow) {
            p.setPen(QPen(s.Main, 6 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
        } else {
            p.setPen(edge);
            p.setBrush(Shade(path.boundingRect(), s));
        }
        p.drawPath(path);
    };
    const QPointF centre = box.center();
    switch (e.Frame) {
    case TFrame::None:
        return box.adjusted(2 * unit, 2 * unit, -2 * unit, -2 * unit);
    case TFrame::Circle: {
        QPainterPath circle;
        circle.addEllipse(Square(box, 0.96));
        fill(circle);
        return Square(box, 0.66);
    }
    case TFrame::Seal: {
        const qreal radius = std::min(box.width(), box.height()) * 0.47;
        QPainterPath rim;
        rim.addEllipse(centre, radius, radius);
        fill(rim);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // The rings at 0.9 and 0.66 of the radius bound the band where the subtext runs, on a
        // circle of 0.71 radius with letters 0.16 radius high.
        p.drawEllipse(centre, radius * 0.9, radius * 0.9);
        p.drawEllipse(centre, radius * 0.66, radius * 0.66);
        const QColor ink = e.Hollow ? s.Main : s.Light;
        PaintRimText(p, QString::fromUtf8(e.Subtext), e.Face, centre, radius * 0.71, radius * 0.16, false,
                     ink);
        PaintRimText(p, QString::fromUtf8(e.Subtext), e.Face, centre, radius * 0.71, radius * 0.16, true,
                     ink);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The two small stars sit at 0.78 radius on the left and right, where the top and bottom
        // rim texts end.
        p.drawPath(StarPath(centre + QPointF(-radius * 0.78, 0), radius * 0.08, radius * 0.035, 5));
        p.drawPath(StarPath(centre + QPointF(radius * 0.78, 0), radius * 0.08, radius * 0.035, 5));
        return Square(box, 0.56);
    }
    case TFrame::Shield: {
        // The shield's width is 0.84 of the box height, centred, so its proportions do not follow
        // the box's width.
        const QRectF r(centre.x() - box.height() * 0.42, box.top() + 2 * unit, box.height() * 0.84,
                       box.height() - 4 * unit);
        fill(ShieldPath(r));
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawPath(ShieldPath(r.adjusted(6 * unit, 7 * unit, -6 * unit, -7 * unit)));
        return QRectF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.17, r.width() * 0.6,
                      r.height() * 0.52);
    }
    case TFrame::Stamp: {
        const QRectF r = box.adjusted(4 * unit, 4 * unit, -4 * unit, -4 * unit);
        QPainterPath outer;
        outer.addRoundedRect(r, 8 * unit, 8 * unit);
        fill(outer);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(6 * unit, 6 * unit, -6 * unit, -6 * unit), 5 * unit, 5 * unit);
        return r.adjusted(14 * unit, 13 * unit, -14 * unit, -13 * unit);
    }
    case TFrame::Ribbon: {
        const qreal h = box.height() * 0.6, top = centre.y() - h / 2;
        const qreal tail = box.width() * 0.1;
        QPainterPath tails;
        // Each tail starts under the band's end and runs out to the box edge, with a notch cut 0.7
        // tail inwards. It hangs from 0.3 to 1.3 of the band's height, below the band.
        for (const qreal side : {-1.0, 1.0}) {
            const qreal inner = centre.x() + side * (box.width() / 2 - tail * 1.6);
            const qreal outer = centre.x() + side * box.width() / 2;
            tails.moveTo(inner, top + h * 0.3);
            tails.lineTo(outer, top + h * 0.3);
            tails.lineTo(outer - side * tail * 0.7, top + h * 0.8);
            tails.lineTo(outer, top + h * 1.3);
            tails.lineTo(inner, top + h * 1.3);
            tails.closeSubpath();
        }
        p.setPen(edge);
        p.setBrush(e.Hollow ? QBrush(Qt::NoBrush) : QBrush(s.Main.darker(130)));
        // The tails are drawn first so that the band drawn next covers their inner ends.
        p.drawPath(tails);
        QPainterPath band;
        band.addRect(QRectF(box.left() + tail, top, box.width() - 2 * tail, h));
        fill(band);
        return QRectF(box.left() + tail * 1.8, top + h * 0.14, box.width() - 3.6 * tail, h * 0.72);
    }
    case TFrame::Starburst: {
        const qreal radius = std::min(box.width(), box.height()) * 0.48;
        fill(StarPath(centre, radius, radius * 0.8, 20));
        return Square(box, 0.58);
    }
    case TFrame::Rosette: {
        const qreal radius = std::min(box.width(), box.height()) * 0.34;
        const QPointF medal(centre.x(), box.top() + radius + 3 * unit);
        QPainterPath ribbons;
        for (const qreal side : {-1.0, 1.0}) {
            ribbons.moveTo(medal.x() + side * radius * 0.2, medal.y());
            ribbons.lineTo(medal.x() + side * radius * 0.85, medal.y());
            ribbons.lineTo(medal.x() + side * radius * 0.95, box.bottom() - 2 * unit);
            ribbons.lineTo(medal.x() + side * radius * 0.62, box.bottom() - radius * 0.3);
            ribbons.lineTo(medal.x() + side * radius * 0.3, box.bottom() - 2 * unit);
            ribbons.closeSubpath();
        }
        p.setPen(edge);
        // The ribbons take the next scheme's Main without the hue shift, so their colour differs
        // from the medal's.
        p.setBrush(Scheme(e.Scheme + 1, 0).Main);
        p.drawPath(ribbons);
        QPainterPath scallops;
        for (int i = 0; i < 16; ++i) {
            const qreal angle = i * 2 * kPi / 16;
            scallops.addEllipse(medal +
                                    QPointF(radius * 0.86 * std::cos(angle), radius * 0.86 * std::sin(angle)),
                                radius * 0.22, radius * 0.22);
        }
        scallops.addEllipse(medal, radius * 0.9, radius * 0.9);
        // Sixteen scallop circles on a ring at 0.86 radius, plus a central disc at 0.9 radius, go
        // through MergedOutline before a single fill and edge.
        fill(MergedOutline(scallops));
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(medal, radius * 0.72, radius * 0.72);
        return QRectF(medal.x() - radius * 0.58, medal.y() - radius * 0.58, radius * 1.16, radius * 1.16);
    }
    case TFrame::Hexagon: {
        const qreal radius = std::min(box.width(), box.height()) * 0.48;
        fill(Polygon(centre, radius, 6, kPi / 6));
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawPath(Polygon(centre, radius * 0.84, 6, kPi / 6));
        return Square(box, 0.6);
    }
    case TFrame::Rounded: {
        const QRectF r = Square(box, 0.94);
        QPainterPath square;
        square.addRoundedRect(r, r.width() * 0.22, r.width() * 0.22);
        fill(square);
        p.setPen(Qt::NoPen);
        // A white gloss over the top half at alpha 50. With alpha 0 when hollow it draws nothing
        // visible.
        p.setBrush(QColor(255, 255, 255, e.Hollow ? 0 : 50));
        QPainterPath gloss;
        gloss.addRoundedRect(r.adjusted(4 * unit, 4 * unit, -4 * unit, -r.height() * 0.5), r.width() * 0.18,
                             r.width() * 0.18);
        p.drawPath(gloss);
        return Square(box, 0.62);
    }
    case TFrame::Tag: {
        const QRectF r = box.adjusted(2 * unit, box.height() * 0.16, -2 * unit, -box.height() * 0.16);
        QPainterPath tag;
        tag.moveTo(r.left(), r.center().y());
        tag.lineTo(r.left() + r.height() * 0.45, r.top());
        tag.lineTo(r.right(), r.top());
        tag.lineTo(r.right(), r.bottom());
        tag.lineTo(r.left() + r.height() * 0.45, r.bottom());
        tag.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(QPointF(r.left() + r.height() * 0.32, r.center().y()), r.height() * 0.09,
                        r.height() * 0.09);
        // Subtracting the hole leaves a real gap, so the background shows through it even under
        // the gradient fill.
        fill(tag.subtracted(hole));
        return r.adjusted(r.height() * 0.6, r.height() * 0.14, -r.height() * 0.14, -r.height() * 0.14);
    }
    case TFrame::Brackets: {
        const QRectF r = box.adjusted(4 * unit, 4 * unit, -4 * unit, -4 * unit);
        const qreal arm = std::min(r.width(), r.height()) * 0.22;
        QPainterPath marks;
        for (const QPointF& corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            // Each arm points from its corner towards the centre, so all four L shapes open
            // inwards.
            const qreal dx = corner.x() < centre.x() ? arm : -arm;
            const qreal dy = corner.y() < centre.y() ? arm : -arm;
            marks.moveTo(corner + QPointF(dx, 0));
            marks.lineTo(corner);
            marks.lineTo(corner + QPointF(0, dy));
        }
        p.setBrush(Qt::NoBrush);
        // A 9-unit Dark stroke under a 5-unit Main stroke leaves a 2-unit dark border on each side
        // of the marks.
        p.setPen(QPen(s.Dark, 9 * unit, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPath(marks);
        p.setPen(QPen(s.Main, 5 * unit, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPath(marks);
        return r.adjusted(10 * unit, 10 * unit, -10 * unit, -10 * unit);
    }
    case TFrame::Heart: {
        const QRectF r = Square(box, 0.96);
        fill(HeartPath(r));
        return QRectF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.2, r.width() * 0.6,
                      r.height() * 0.4);
    }
    case TFrame::Bubble: {
        const QRectF r = box.adjusted(3 * unit, 3 * unit, -3 * unit, -box.height() * 0.22);
        QPainterPath bubble;
        bubble.addRoundedRect(r, r.height() * 0.3, r.height() * 0.3);
        QPainterPath tail;
        // The tail's top edge sits 2 pixels inside the bubble, so the union has no seam.
        tail.moveTo(r.left() + r.width() * 0.22, r.bottom() - 2);
        tail.lineTo(r.left() + r.width() * 0.16, box.bottom() - 3 * unit);
        tail.lineTo(r.left() + r.width() * 0.4, r.bottom() - 2);
        tail.closeSubpath();
        fill(bubble.united(tail));
        return r.adjusted(r.height() * 0.2, r.height() * 0.16, -r.height() * 0.2, -r.height() * 0.16);
    }
    case TFrame::Diamond: {
        const qreal radius = std::min(box.width(), box.height()) * 0.48;
        fill(Polygon(centre, radius, 4, -kPi / 2));
        return Square(box, 0.5);
    }
    }
    return box;
}

void PaintSparkles(QPainter& p, const QRectF& box, qreal phase, const TScheme& s) {
    const QPointF places[6] = {{0.1, 0.12}, {0.88, 0.2}, {0.16, 0.84}, {0.9, 0.86}, {0.5, 0.05}, {0.05, 0.5}};
    for (int i = 0; i < 6; ++i) {
        // glow runs from 0 to 1 with the phase, each of the six stars a sixth of a cycle behind
        // the one before. At phase 0 the first star is at 0.5, which makes it 3.5% of the shorter
        // side.
        const qreal glow = 0.5 + 0.5 * std::sin((phase + i / 6.0) * 2 * kPi);
        const qreal size = std::min(box.width(), box.height()) * 0.07 * glow;
        // Stars smaller than a pixel are skipped instead of being drawn as specks.
        if (size < 1) {
            continue;
        }
        const QPointF at(box.left() + places[i].x() * box.width(), box.top() + places[i].y() * box.height());
        p.setPen(QPen(s.Dark, size * 0.25));
        p.setBrush(i % 2 ? QColor(255, 230, 90) : s.Light);
        p.drawPath(StarPath(at, size, size * 0.3, 4));
    }
}

void PaintContent(QPainter& p, const QRectF& place, const TEmblem& e, const TEmblemPose& pose,
                  const TScheme& s, const QRectF& box) {
    // Text on a filled frame is Light edged in Dark. With no frame, brackets or a hollow frame
    // nothing is filled behind it, so it is Main edged in Light.
    const bool framed = e.Frame != TFrame::None && e.Frame != TFrame::Brackets && !e.Hollow;
    const QColor textFill = framed ? s.Light : s.Main;
    const QColor textEdge = framed ? s.Dark : s.Light;
    // The edge width is 2.2% of the whole box's shorter side, at least 2 pixels, so it stays the
    // same for texts of different sizes.
    const qreal edgeWidth = std::max<qreal>(2, std::min(box.width(), box.height()) * 0.022);
    const QString text = QString::fromUtf8(e.Text);
    // The seal writes its subtext on the rim, so it is not repeated here.
    const QString subtext = e.Frame == TFrame::Seal ? QString() : QString::fromUtf8(e.Subtext);

    QRectF glyphPlace, textPlace = place, subPlace;
    if (e.Glyph != TGlyph::None && !text.isEmpty()) {
        // With both a glyph and text, the glyph takes the top 58% of the place and the text the
        // bottom 38%, leaving a 4% gap.
        glyphPlace = QRectF(place.left(), place.top(), place.width(), place.height() * 0.58);
        textPlace =
            QRectF(place.left(), place.top() + place.height() * 0.62, place.width(), place.height() * 0.38);
    } else if (e.Glyph != TGlyph::None) {
        glyphPlace = place;
    }
    if (!subtext.isEmpty()) {
        // The subtext takes a band from 66% to 96% of the text place, inset 8% on each side, and
        // the main text keeps the top 60%.
        subPlace =
            QRectF(textPlace.left() + textPlace.width() * 0.08, textPlace.top() + textPlace.height() * 0.66,
                   textPlace.width() * 0.84, textPlace.height() * 0.3);
        textPlace.setHeight(textPlace.height() * 0.6);
    }
    if (e.Glyph != TGlyph::None) {
        TGlyphInk ink{framed ? s.Light : s.Main, s.Dark, framed ? s.Main.lighter(150) : s.Light};
        p.save();
        p.translate(glyphPlace.center());
        p.rotate(pose.GlyphRotation);
        p.translate(-glyphPlace.center());
        PaintGlyph(p, glyphPlace, e.Glyph, ink, pose.Phase);
        p.restore();
    }
    // Hiding the text also hides the subtext, which is only drawn after this return.
    if (!pose.TextShown || text.isEmpty()) {
        return;
    }
    if (pose.Scroll >= 0) {
        QPainterPath line = TextPath(text + QStringLiteral("   "), e.Face);
        // The outline is scaled to the place's height only, so its width can run far past the
        // place.
        const qreal scale = textPlace.height() / std::max<qreal>(1, line.boundingRect().height());
        QTransform fit;
        const qreal width = line.boundingRect().width() * scale;
        // At Scroll 0 the text's left end is at the place's right edge, out of sight. Scroll 1
        // moves it left by the place's width plus its own, so its right end reaches the left edge.
        fit.translate(textPlace.right() - pose.Scroll * (textPlace.width() + width), textPlace.top());
        fit.scale(scale, scale);
        p.save();
        // The clip is widened by 2 pixels so the edge stroke at the place's border is not cut off.
        p.setClipRect(place.adjusted(-2, -2, 2, 2));
        PaintInk(p, fit.map(line), textFill, textEdge, edgeWidth);
        p.restore();
    } else {
        PaintInk(p, FittedLines(text, e.Face, textPlace), textFill, textEdge, edgeWidth);
    }
    if (!subtext.isEmpty()) {
        PaintInk(p, FittedText(subtext, e.Face, subPlace), textFill, textEdge, edgeWidth * 0.7);
    }
}

} // namespace

void PaintEmblem(QPainter& painter, const QRectF& box, const TEmblem& emblem, const TEmblemPose& pose) {
    const TScheme scheme = Scheme(emblem.Scheme, pose.HueShift);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Offset moves the centre, then tilt plus pose rotation and the pose scale act about that
    // point. The final translation takes coordinates back to the box.
    painter.translate(box.center() + pose.Offset);
    painter.rotate(emblem.Tilt + pose.Rotation);
    painter.scale(pose.Scale, pose.Scale);
    painter.translate(-box.center());
    // A tilted emblem shrinks so that its corners stay inside the picture.
    const qreal tilt = std::abs(emblem.Tilt) * kPi / 180;
    // A w × h box turned by θ is w cos θ + h sin θ wide, and shrink fits that width back into w. A
    // 100 × 100 box tilted 45° is 141.4 wide, so shrink is 0.707 and the emblem is drawn 70.7
    // square. Only the emblem's own tilt counts, not the pose rotation.
    const qreal shrink =
        tilt > 0
            ? std::min<qreal>(1, box.width() / (box.width() * std::cos(tilt) + box.height() * std::sin(tilt)))
            : 1;
    const QRectF inner(box.center().x() - box.width() * shrink / 2,
                       box.center().y() - box.height() * shrink / 2, box.width() * shrink,
                       box.height() * shrink);
    // The frame is painted first because its return value is where the content goes.
    const QRectF place = PaintFrame(painter, inner, emblem, scheme);
    PaintContent(painter, place, emblem, pose, scheme, inner);
    painter.restore();
    // Sparkles are drawn after restore, on the untransformed box, so they neither turn nor scale
    // with the emblem. A negative Sparkle leaves them out.
    if (pose.Sparkle >= 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        PaintSparkles(painter, box, pose.Sparkle, scheme);
        painter.restore();
    }
}
