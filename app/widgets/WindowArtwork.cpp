/*
 * Draws the background pictures of the splash, the about box, the run tip and the two option
 * dialogs as RGB32 images at their fixed sizes. Each picture starts from a vertical gradient
 * canvas, then adds the ring-and-triangle mark and text at hard-coded positions. The two dialog
 * pictures share FramedBackground, which outlines each group, sets its caption into the frame's
 * top edge and paints a dark bottom bar; the output dialog's picture can be widened first.
 */
#include "widgets/WindowArtwork.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "widgets/FittingFont.h"

namespace {

const QColor DeepBlue(16, 34, 64);
const QColor MidBlue(36, 84, 150);
const QColor Accent(96, 170, 240);

// The gradient fills every pixel, so the uninitialised buffer of the new image never shows
// through.
QImage Canvas(QSize size, const QColor& top, const QColor& bottom) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    painter.fillRect(image.rect(), shade);
    return image;
}

// The product mark: a play triangle inside a ring with a small drop of "ink" (the watermark).
void PaintMark(QPainter& painter, const QPointF& centre, qreal radius) {
    // The hint stays set on the painter, so the text and lines drawn after the mark are
    // antialiased as well.
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, Accent);
    glow.setColorAt(1, MidBlue);
    // The outline width scales with the ring: a radius of 48 gives a 6 px white rim.
    painter.setPen(QPen(Qt::white, radius / 8));
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius, radius);
    // With a radius of 48, r is 21.6: the triangle spans ±21.6 vertically, its back edge sits at x
    // −12.96 and its tip at +21.6.
    const qreal r = radius * 0.45;
    const QPointF triangle[3] = {centre + QPointF(-r * 0.6, -r), centre + QPointF(-r * 0.6, r),
                                 centre + QPointF(r, 0)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(triangle, 3);
}

void PaintText(QPainter& painter, const QRect& box, const QString& text, const QFont& font, const QColor& ink,
               int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(box, flags, text);
}

} // namespace

QImage MakeSplashPicture() {
    QImage image = Canvas(SplashSize, MidBlue, DeepBlue);
    QPainter painter(&image);
    PaintMark(painter, QPointF(80, 80), 48);
    PaintText(painter, QRect(150, 34, 260, 44), "Norvane Lumetra", ArtworkFont(26, true), Qt::white);
    PaintText(painter, QRect(152, 80, 260, 24), "Watermarks for every video", ArtworkFont(15, false), Accent);
    PaintText(painter, QRect(152, 120, 260, 20), "Loading...", ArtworkFont(12, false), QColor(200, 210, 230));
    return image;
}

QImage MakeAboutBackground(const QString& makerName) {
    QImage image = Canvas(AboutSize, QColor(246, 248, 252), QColor(214, 224, 240));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, AboutSize.width(), 96), DeepBlue);
    PaintMark(painter, QPointF(56, 48), 32);
    PaintText(painter, QRect(104, 20, 310, 40), makerName + " Lumetra", ArtworkFont(26, true), Qt::white);
    PaintText(painter, QRect(106, 58, 310, 22), "Video watermark studio", ArtworkFont(13, false), Accent);
    // Right-aligned in its box so that the version label placed after AboutVersionCaption follows
    // the colon directly.
    PaintText(painter, AboutVersionCaption, "Version:", ArtworkFont(16, true), DeepBlue,
              Qt::AlignRight | Qt::AlignVCenter);
    PaintText(painter, QRect(24, 140, 383, 40),
              "Put text, picture and shape watermarks on your videos,\nanimate them and convert in one go.",
              ArtworkFont(12, false), QColor(60, 70, 90), Qt::AlignCenter);
    PaintText(painter, QRect(24, 236, 383, 20), "Copyright " + makerName + ". All rights reserved.",
              ArtworkFont(11, false), QColor(90, 100, 120), Qt::AlignCenter);
    return image;
}

QImage MakeRunTipBackground() {
    QImage image = Canvas(RunTipSize, MidBlue, DeepBlue);
    QPainter painter(&image);
    PaintMark(painter, QPointF(90, 96), 56);
    PaintText(painter, QRect(170, 40, 360, 40), "Your videos are on their way", ArtworkFont(20, true),
              Qt::white);
    PaintText(
        painter, QRect(172, 84, 360, 80),
        "While Lumetra watermarks your files, have a look\nat our other video tools and follow us for tips\n"
        "and news.",
        ArtworkFont(14, false), QColor(210, 225, 245), Qt::AlignLeft | Qt::AlignTop);
    painter.setPen(QPen(Accent, 2));
    painter.drawLine(40, 200, 510, 200);
    PaintText(painter, QRect(40, 214, 470, 56), "More video tools from Norvane: download them or follow us.",
              ArtworkFont(14, false), QColor(210, 225, 245), Qt::AlignCenter);
    return image;
}

namespace {

// A light dialog picture with captioned frames and a dark bar along the bottom.
template <std::size_t Count>
QImage FramedBackground(QSize size, const std::array<TOptionGroup, Count>& groups, const QRect& bottomBar) {
    QImage image = Canvas(size, QColor(240, 243, 248), QColor(222, 228, 238));
    QPainter painter(&image);
    const QFont captionFont = ArtworkFont(12, true);
    for (const TOptionGroup& group : groups) {
        painter.setPen(QColor(150, 165, 190));
        painter.setBrush(Qt::NoBrush);
        // A 1 px pen outlines one pixel past a rectangle's right and bottom edges; shrinking by
        // one keeps the outline inside Frame, for example x 8 to 435 for a width of 428.
        painter.drawRect(group.Frame.adjusted(0, 0, -1, -1));
        const int captionWidth = QFontMetrics(captionFont).horizontalAdvance(group.Caption);
        // The box is 14 px tall and starts 7 px above the frame's top, so the frame line runs
        // through the middle of the caption.
        const QRect captionBox(group.Frame.left() + 8, group.Frame.top() - 7, captionWidth + 1, 14);
        // Padded by 3 px on each side and filled before the text, which blanks out the frame line
        // behind the caption.
        painter.fillRect(captionBox.adjusted(-3, 0, 3, 0), QColor(236, 240, 246));
        PaintText(painter, captionBox, group.Caption, captionFont, DeepBlue);
    }
    painter.fillRect(bottomBar, DeepBlue);
    return image;
}

} // namespace

QImage MakeOptionBackground() {
    return FramedBackground(OptionSize, OptionGroups, OptionBottomBar);
}

QImage MakeOutputBackground(int width) {
    // Extra width beyond the design size; for example, a width of 500 gives 56, so each frame's
    // right edge moves from 435 to 491 while its left edge stays at 8.
    const int wider = width - OutputSize.width();
    // A copy, since OutputGroups is constant.
    std::array<TOptionGroup, OutputGroups.size()> groups = OutputGroups;
    for (TOptionGroup& group : groups) {
        group.Frame.setRight(group.Frame.right() + wider);
    }
    QRect bottomBar = OutputBottomBar;
    bottomBar.setRight(bottomBar.right() + wider);
    // Only the width changes; the height stays that of OutputSize.
    return FramedBackground(QSize(width, OutputSize.height()), groups, bottomBar);
}
