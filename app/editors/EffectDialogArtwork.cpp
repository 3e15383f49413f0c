/*
 * Draws the effect dialog's artwork with QPainter into new images: the window-sized background
 * that paintEvent draws, and the four-cell strips the mirror switch buttons show. Positions come
 * from EffectLayout, EffectSlider and EffectSeekBar, so the grooves, captions and tick line up
 * with where the dialog places its knobs and picture boxes.
 */
#include "editors/EffectDialogArtwork.h"

#include <QPainter>

#include "editors/EffectDialogLogic.h"
#include "widgets/FittingFont.h"

namespace {

const QColor kFace(236, 240, 245);
const QColor kInk(40, 40, 40);
const QColor kBar(34, 47, 66);
const QColor kTrack(150, 160, 175);

// A sunken groove the knob slides along, from the knob's leftmost to its rightmost place.
void PaintTrack(QPainter& painter, int left, int right, int knobTop) {
    // The groove is 6 px high and centred on the knob's middle row, knobTop + 9.
    const int middle = knobTop + EffectLayout::kKnob.height() / 2;
    painter.setPen(QColor(110, 118, 130));
    painter.setBrush(kTrack);
    // The width reaches right + knob width, so the groove spans the knob's whole travel: 37 to 623
    // for the seek bar.
    painter.drawRoundedRect(QRect(left, middle - 3, right + EffectLayout::kKnob.width() - left, 6), 3, 3);
}

void PaintCaption(QPainter& painter, const QRect& box, const QString& text, Qt::Alignment alignment) {
    painter.setPen(kInk);
    painter.drawText(box, alignment | Qt::AlignVCenter, text);
}

} // namespace

QImage MakeEffectBackground() {
    using namespace EffectLayout;
    QImage image(kWindow, QImage::Format_RGB32);
    image.fill(kFace);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(ArtworkFont(12));
    PaintCaption(painter, QRect(kOriginalPicture.left(), 8, kOriginalPicture.width(), 20),
                 QStringLiteral("Original"), Qt::AlignLeft);
    PaintCaption(painter, QRect(kEffectedPicture.left(), 8, kEffectedPicture.width(), 20),
                 QStringLiteral("Effect"), Qt::AlignLeft);
    PaintTrack(painter, EffectSeekBar::kLeft, EffectSeekBar::kRight, kSeekKnobTop);
    PaintTrack(painter, EffectSlider::kLeft, EffectSlider::kRight, kValueKnobTop);
    PaintCaption(painter, QRect(EffectSeekBar::kLeft, kValueKnobTop - 1, 64, 20), QStringLiteral("Value:"),
                 Qt::AlignLeft);
    // The zero of the signed effects.
    painter.setPen(QColor(90, 98, 110));
    // The tick sits at 316 + 8 = 324, the middle of a knob resting at the slider's centre, and
    // runs 4 px above the knob row.
    const int centre = EffectSlider::kCentre + kKnob.width() / 2;
    painter.drawLine(centre, kValueKnobTop - 4, centre, kValueKnobTop);
    // The bar runs from 472 to the bottom edge at 540, behind OK and Cancel.
    painter.fillRect(QRect(0, kBottomBarTop, kWindow.width(), kWindow.height() - kBottomBarTop), kBar);
    return image;
}

QImage MakeSwitchStrip(const QString& label, bool on, QSize cell) {
    // Four cells side by side: a 150×28 cell gives a 600×28 strip.
    QImage strip(cell.width() * 4, cell.height(), QImage::Format_RGB888);
    strip.fill(kFace);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(ArtworkFont(12));
    const int boxSize = 14;
    for (int index = 0; index < 4; ++index) {
        // Cells 1 and 2 get the highlighted outline, cell 3 the grey look and cell 0 the plain
        // one.
        const bool hover = index == 1 || index == 2;
        const bool disabled = index == 3;
        const int left = index * cell.width();
        // The box is centred vertically, (28 − 14) / 2 = 7 for the dialog's cells; the half-pixel
        // offsets put its 1 px outline on pixel centres.
        const QRectF box(left + 3.5, (cell.height() - boxSize) / 2 + 0.5, boxSize, boxSize);
        painter.setPen(disabled ? QColor(150, 150, 150)
                                : (hover ? QColor(52, 112, 190) : QColor(70, 80, 95)));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(box, 2, 2);
        if (on) {
            painter.setPen(QPen(disabled ? QColor(150, 150, 150) : QColor(34, 76, 140), 2.2));
            painter.drawPolyline(QPolygonF({box.topLeft() + QPointF(3, 7), box.topLeft() + QPointF(6, 10.5),
                                            box.topLeft() + QPointF(11, 3.5)}));
        }
        painter.setPen(disabled ? QColor(150, 150, 150) : kInk);
        // The label starts 23 px into the cell, right of the box, and takes the rest of the width.
        painter.drawText(QRect(left + boxSize + 9, 0, cell.width() - boxSize - 9, cell.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    return strip;
}
