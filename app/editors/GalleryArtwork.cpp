/*
 * Paints the gallery's fixed artwork with QPainter into RGB32 images. The background has a
 * gradient header above GalleryView, the white band, and a dark footer carrying the hint. Each
 * category label gets a four-cell strip whose cells take their colours from TabLook. There is also
 * a solid orange selection frame and the grey mask that BlendSelectionFrame reads as per-pixel
 * opacity. Texts go through NarrowedToFit with their box width before drawing.
 */
#include "editors/GalleryArtwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include "editors/GalleryStrip.h"
#include "widgets/FittingFont.h"

namespace {

const QColor kHeaderTop(58, 64, 78);
const QColor kHeaderBottom(30, 34, 44);
const QColor kFooter(34, 38, 48);
const QColor kOrange(244, 128, 24);

// One cell's look: the two gradient ends, the label colour, and how many pixels the label is moved
// down (1 for pressed, so it looks sunk).
struct TTabLook {
    QColor Top;
    QColor Bottom;
    QColor Ink;
    int Sink;
};

// The index is the cell in strip order: normal, hover, pressed, disabled. MakeCategoryButtonStrip
// asks only for cells 0 to 3.
const TTabLook& TabLook(int cell) {
    static const TTabLook looks[4] = {
        {QColor(82, 90, 108), QColor(52, 58, 72), QColor(236, 238, 242), 0}, // normal
        {QColor(112, 122, 146), QColor(70, 78, 98), Qt::white, 0},           // hover
        {QColor(40, 44, 56), QColor(70, 78, 96), Qt::white, 1},              // pressed
        {Qt::white, QColor(246, 246, 246), kOrange, 0},                      // disabled: the current one
    };
    return looks[cell];
}

} // namespace

QImage MakeGalleryBackground() {
    QImage background(GallerySize, QImage::Format_RGB32);
    QPainter painter(&background);
    // The gradient runs vertically from y 0 to the band's top (31), so each header row has one
    // shade.
    QLinearGradient header(0, 0, 0, GalleryView.top());
    header.setColorAt(0, kHeaderTop);
    header.setColorAt(1, kHeaderBottom);
    painter.fillRect(QRect(0, 0, GallerySize.width(), GalleryView.top()), header);
    painter.fillRect(GalleryView, Qt::white);
    // GalleryView.bottom() is the band's last row (31 + 87 − 1 = 117), so the footer and its
    // orange line start at row 118.
    painter.fillRect(QRect(0, GalleryView.bottom() + 1, GallerySize.width(), GallerySize.height()), kFooter);
    painter.setPen(kOrange);
    painter.drawLine(0, GalleryView.bottom() + 1, GallerySize.width(), GalleryView.bottom() + 1);

    const QString hint = QStringLiteral(
        "Click \u201CLoad Watermark\u201D button add your own watermark or select existing watermark.");
    painter.setFont(NarrowedToFit(ArtworkFont(12, false), hint, GalleryHint.width()));
    painter.setPen(QColor(210, 214, 222));
    painter.drawText(GalleryHint, Qt::AlignLeft | Qt::AlignVCenter, hint);
    return background;
}

QImage MakeCategoryButtonStrip(const QString& label, QSize size) {
    // The cells sit side by side, cell n starting at n × width; a 64 × 28 button gives a 256 × 28
    // strip.
    QImage strip(size.width() * 4, size.height(), QImage::Format_RGB32);
    strip.fill(kHeaderBottom);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    // One font serves all four cells, narrowed to the cell width less 6 pixels so the label clears
    // the rounded border.
    const QFont font = NarrowedToFit(ArtworkFont(11, true), label, size.width() - 6);
    for (int cell = 0; cell < 4; ++cell) {
        const TTabLook& look = TabLook(cell);
        // The half-pixel offset puts the one-pixel antialiased outline on pixel centres so it
        // stays sharp, and the rect is one pixel smaller so it stays inside its cell.
        const QRectF frame(cell * size.width() + 0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
        QLinearGradient shade(frame.topLeft(), frame.bottomLeft());
        shade.setColorAt(0, look.Top);
        shade.setColorAt(1, look.Bottom);
        // Only the disabled cell, the current category, gets an orange outline.
        painter.setPen(cell == 3 ? kOrange : QColor(20, 22, 30));
        painter.setBrush(shade);
        painter.drawRoundedRect(frame, 4, 4);
        painter.setFont(font);
        painter.setPen(look.Ink);
        painter.drawText(frame.translated(0, look.Sink), Qt::AlignCenter, label);
    }
    return strip;
}

QImage MakeSelectionFrame() {
    QImage frame(gallery::kCellSize, gallery::kCellSize, QImage::Format_RGB32);
    frame.fill(kOrange);
    return frame;
}

QImage MakeSelectionMask() {
    // A solid three-pixel border and a half-strength ring inside it; the thumbnail itself stays.
    QImage mask(gallery::kCellSize, gallery::kCellSize, QImage::Format_RGB32);
    mask.fill(Qt::black);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, gallery::kCellSize, gallery::kCellSize);
    painter.setBrush(QColor(110, 110, 110));
    // Grey 110 becomes an opacity of about 0.43 (110 / 255) in BlendSelectionFrame. The black
    // square drawn next leaves this as a one-pixel ring at offset 3 inside the white rows 0–2.
    painter.drawRect(3, 3, gallery::kCellSize - 6, gallery::kCellSize - 6);
    painter.setBrush(Qt::black);
    painter.drawRect(4, 4, gallery::kCellSize - 8, gallery::kCellSize - 8);
    return mask;
}
