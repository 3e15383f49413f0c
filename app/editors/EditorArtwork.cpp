/*
 * Records the window's painted decorations and draws them when asked. The Add methods only append
 * to three vectors: captions and headings at fixed places, captions tied to a control, and slider
 * tracks tied to a knob. Paint draws tracks first, then fixed captions, then control captions, so
 * text always lands over grooves. Items tied to a widget read its geometry at paint time and are
 * skipped while it is hidden, so they follow controls that move. Background builds the plain
 * window image separately and ignores the recorded items.
 */
#include "editors/EditorArtwork.h"

#include <QPainter>
#include <QWidget>

namespace {

const QColor kWindowColour(52, 56, 66);
const QColor kHeaderColour(36, 39, 46);
const QColor kPanelColour(40, 43, 51);
const QColor kCaptionColour(220, 220, 220);
const QColor kHeadingColour(160, 170, 186);
const QColor kGrooveColour(24, 26, 31);
const QColor kGrooveEdgeColour(96, 102, 116);

constexpr int kCaptionGap = 4;     // pixels between a caption and its control
constexpr int kHeadingHeight = 12; // a small heading's line
constexpr int kHeadingPixels = 10; // its type size
constexpr int kGrooveHeight = 6;

QFont HeadingFont(const QFont& normal) {
    QFont small = normal;
    small.setPixelSize(kHeadingPixels);
    return small;
}

// The caption's box beside its control, wide enough for the text in the painter's font.
QRect CaptionPlace(const QPainter& painter, const QWidget& control, TCaptionSide side, const QString& text) {
    const QRect box = control.geometry();
    // One pixel wider than the measured advance: text 20 pixels wide beside a control whose left
    // is 500 gives, on the Left side, a box at 475 of width 21 that ends at 495, leaving the
    // four-pixel gap.
    const int width = painter.fontMetrics().horizontalAdvance(text) + 1;
    switch (side) {
    case TCaptionSide::Left:
        return {box.left() - kCaptionGap - width, box.top(), width, box.height()};
    case TCaptionSide::Right:
    case TCaptionSide::RightSmall:
        // QRect::right() is the last pixel inside the control, so adding 1 gives the first pixel
        // after it, and the gap follows.
        return {box.right() + 1 + kCaptionGap, box.top(), width, box.height()};
    case TCaptionSide::Above:
        break;
    }
    // Above: a 12-pixel row that ends two pixels over the control's top, leaving one blank row
    // between them.
    return {box.left(), box.top() - kHeadingHeight - 1, width, kHeadingHeight};
}

// A sunken groove under the knob's middle, from its first place to the far edge of its last.
void PaintGroove(QPainter& painter, const QWidget& knob, int left, int right) {
    // left and right are knob left edges, so adding the knob's width reaches its far edge. For
    // example left 100, right 300 and a knob 13 wide give a groove 213 wide, centred on the knob's
    // middle row.
    const QRect groove(left, knob.y() + knob.height() / 2 - kGrooveHeight / 2, right - left + knob.width(),
                       kGrooveHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGrooveColour);
    painter.drawRoundedRect(QRectF(groove), 2, 2);
    painter.setPen(kGrooveEdgeColour);
    // A lighter line just under the groove, inset by the corner radius at each end.
    painter.drawLine(groove.left() + 2, groove.bottom() + 1, groove.right() - 2, groove.bottom() + 1);
}

} // namespace

QImage TEditorArtwork::Background(QSize window) {
    QImage background(window, QImage::Format_RGB32);
    background.fill(kWindowColour);
    QPainter painter(&background);
    painter.fillRect(QRect(0, 0, window.width(), 24), kHeaderColour);
    // The panel sits at fixed coordinates, whatever size the window is.
    painter.fillRect(QRect(0, 385, 481, 85), kPanelColour);
    return background;
}

void TEditorArtwork::AddCaption(QRect place, const QString& text, Qt::Alignment alignment) {
    fixed_.push_back({place, text, alignment, false});
}

void TEditorArtwork::AddHeading(QRect place, const QString& text) {
    fixed_.push_back({place, text, Qt::AlignLeft | Qt::AlignVCenter, true});
}

void TEditorArtwork::AddCaption(const QWidget* control, TCaptionSide side, const QString& text) {
    beside_.push_back({control, side, text});
}

void TEditorArtwork::AddTrack(const QWidget* knob, int left, int right, const QString& caption,
                              int captionLeft) {
    tracks_.push_back({knob, left, right, caption, captionLeft});
}

void TEditorArtwork::Paint(QPainter& painter) const {
    // Restored at the end, so the pen, brush, font and hint set here do not leak to the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const TTrack& track : tracks_) {
        if (track.Knob->isHidden()) {
            continue;
        }
        PaintGroove(painter, *track.Knob, track.Left, track.Right);
        if (!track.Caption.isEmpty()) {
            painter.setPen(kCaptionColour);
            const QRect row(track.CaptionLeft, track.Knob->y() - 4, track.Left - track.CaptionLeft,
                            track.Knob->height() + 8);
            painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, track.Caption);
        }
    }
    const QFont normal = painter.font();
    const auto useType = [&painter, &normal](bool heading) {
        painter.setFont(heading ? HeadingFont(normal) : normal);
        painter.setPen(heading ? kHeadingColour : kCaptionColour);
    };
    for (const TFixedCaption& caption : fixed_) {
        useType(caption.Heading);
        painter.drawText(caption.Place, caption.Alignment, caption.Text);
    }
    for (const TControlCaption& caption : beside_) {
        if (caption.Control->isHidden()) {
            continue;
        }
        // Above and RightSmall take the small heading type. CaptionPlace measures after useType,
        // so the box width matches the type that draws the text.
        useType(caption.Side == TCaptionSide::Above || caption.Side == TCaptionSide::RightSmall);
        painter.drawText(CaptionPlace(painter, *caption.Control, caption.Side, caption.Text),
                         Qt::AlignLeft | Qt::AlignVCenter, caption.Text);
    }
    painter.restore();
}
