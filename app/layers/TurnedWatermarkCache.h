// A turned watermark kept between draws. A tiled layer that neither turns nor changes from one
// frame to the next would sample the same turned colour and mask on every frame; this keeps that
// sample and lays it with the straight routines, which skip the transparent runs. Opacity and
// blend mode are applied when laying, so a fading layer keeps its sample too.
//
// What it holds: the sample of the last placement (angle, anchor, centring, frame size) that was
// drawn twice in a row, until the placement changes or the owner calls Clear. A placement that
// changes on every frame is laid directly and nothing is kept. Memory: at most two 24-bit bitmaps
// of the frame's size (12 MB at 1920×1080).
//
// Owned by a layer; used on whichever thread draws that layer (one drawing thread at a time).
#pragma once

#include <QRect>
#include <QSize>

#include "core/FastBmp.h"
#include "layers/Compositing.h"

class TTurnedWatermarkCache {
public:
    // Changes `frame` exactly as CompositeRotatedBlend with the same arguments. `src` and `mask`
    // must be the ones of the previous call unless Clear was called since.
    QRect Lay(const TFastBMP& src, const TFastBMP& mask, TFastBMP& frame, int mode, bool centred,
              double angle, int opacity, int y, int x);

    // Forgets the sample; the owner calls it whenever the source or its mask change.
    void Clear();

private:
    struct TPlacement {
        QSize FrameSize;
        bool Centred = false;
        double Angle = 0;
        int Y = 0;
        int X = 0;
        bool operator==(const TPlacement&) const = default;
    };

    bool haveLast_ = false;
    TPlacement last_;      // the placement of the previous draw
    bool sampled_ = false; // sample_ belongs to last_
    TTurnedSample sample_;
};
