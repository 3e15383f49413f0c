// How the editors' display shows a frame: scaled to fit the display whole, keeping its aspect,
// and centred on black. The same mapping places the picture and turns mouse positions into frame
// pixels, so a click lands on the pixel drawn under it. Plain values, any thread.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>

class TDisplayMapping {
public:
    // A frame of `frameSize` on a display of `displaySize`; empty sizes map nothing.
    TDisplayMapping(QSize frameSize, QSize displaySize);

    bool IsEmpty() const { return scale_ <= 0; }
    // Where the frame is drawn on the display (fractional at the letterbox edges).
    QRectF PictureArea() const;
    // A display position in frame pixels, rounded (halves to even). Positions outside the picture
    // give pixels outside the frame.
    QPoint ToFrame(QPointF displayPoint) const;
    QPointF ToDisplay(QPointF framePoint) const;

private:
    double scale_ = 0; // display pixels per frame pixel
    QPointF offset_;   // the frame's top left on the display
    QSize frameSize_;
};
