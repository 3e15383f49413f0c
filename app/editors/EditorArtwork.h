// The artwork painted behind the watermark editors' controls: the window's bands, the sliders'
// tracks and the field captions. The common frame and each editor describe theirs once when they
// build their controls; the frame paints them all, so the three editors look alike.
//
// Captions and tracks follow the widgets they belong to (a hidden widget loses its caption and
// track), so an editor that moves a common control keeps its artwork in step. The artwork borrows
// those widgets: they are children of the same window and outlive it. Main thread only.
#pragma once

#include <vector>

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;
class QWidget;

// Where a caption stands against the control it names.
enum class TCaptionSide {
    Left,       // in front, right-aligned, ending a few pixels before it
    Right,      // after it (units, or a name for a check box without its own text)
    RightSmall, // after it in the small type, where the room is short
    Above,      // a small heading over its left edge
};

class TEditorArtwork {
public:
    // The plain window: a dark header band and the panel under the display.
    static QImage Background(QSize window);

    // A caption at a fixed place, in the normal type.
    void AddCaption(QRect place, const QString& text,
                    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // A small heading at a fixed place.
    void AddHeading(QRect place, const QString& text);
    // A caption beside `control`.
    void AddCaption(const QWidget* control, TCaptionSide side, const QString& text);
    // The groove a slider's knob runs along: its left edge moves from `left` to `right`. With a
    // caption, that caption stands in the captions' column at `captionLeft`, level with the knob.
    void AddTrack(const QWidget* knob, int left, int right, const QString& caption = {}, int captionLeft = 0);

    void Paint(QPainter& painter) const;

private:
    struct TFixedCaption {
        QRect Place;
        QString Text;
        Qt::Alignment Alignment;
        bool Heading;
    };
    struct TControlCaption {
        const QWidget* Control;
        TCaptionSide Side;
        QString Text;
    };
    struct TTrack {
        const QWidget* Knob;
        int Left;
        int Right;
        QString Caption;
        int CaptionLeft;
    };

    std::vector<TFixedCaption> fixed_;
    std::vector<TControlCaption> beside_;
    std::vector<TTrack> tracks_;
};
