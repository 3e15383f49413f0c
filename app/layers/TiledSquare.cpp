#include "layers/TiledSquare.h"

#include <algorithm>
#include <cmath>

#include "layers/Compositing.h"

namespace {

struct TSpan {
    int Origin;
    int Length;
};

// The part [Origin, Origin + Length) of the square (side `side`) along one axis that holds every
// position a frame of `frameSize` samples, centred so that the rotated placement of the part about
// the frame centre lands each pixel exactly where the whole square's would.
TSpan KeptSpan(int frameSize, int side, int reach) {
    const int centre = frameSize / 2;
    const int wholeShift = (frameSize - side) / 2; // truncated, as the rotated placement does
    const int sampledMiddle = centre - wholeShift;
    for (int length = std::min(side, 2 * reach + 4); length < side; ++length) {
        const int origin = (side - length) / 2;
        const bool sameShift = (side - length) % 2 == 0 && (frameSize - length) / 2 == wholeShift + origin;
        if (sameShift && origin <= sampledMiddle - reach &&
            origin + length - 1 >= sampledMiddle + reach + 1) {
            return {origin, length};
        }
    }
    return {0, side};
}

// Copies of `tile` on a grid of period (width + gap) × (height + gap) starting at the square's
// top-left, drawn into `part`, which shows the square from `origin` on.
void TileFrom(const TFastBMP& tile, int gap, QPoint origin, TFastBMP& part) {
    const int periodX = tile.Width() + std::max(0, gap);
    const int periodY = tile.Height() + std::max(0, gap);
    for (int y = origin.y() / periodY * periodY; y < origin.y() + part.Height(); y += periodY) {
        for (int x = origin.x() / periodX * periodX; x < origin.x() + part.Width(); x += periodX) {
            CopyRect(tile, 0, 0, tile.Width(), tile.Height(), part, x - origin.x(), y - origin.y());
        }
    }
}

} // namespace

TTiledSquare BuildTiledSquare(const TFastBMP& colour, const TFastBMP& mask, int gap, QSize frameSize,
                              int side) {
    // Half the diagonal, and a little more for rounding and the bilinear neighbour.
    const int reach = static_cast<int>(std::ceil(std::hypot(frameSize.width(), frameSize.height()) / 2)) + 3;
    const TSpan across = KeptSpan(frameSize.width(), side, reach);
    const TSpan down = KeptSpan(frameSize.height(), side, reach);
    TTiledSquare square;
    square.Side = side;
    square.Origin = QPoint(across.Origin, down.Origin);
    square.Colour.SetSize(across.Length, down.Length);
    square.Mask.SetSize(across.Length, down.Length);
    TileFrom(colour, gap, square.Origin, square.Colour);
    TileFrom(mask, gap, square.Origin, square.Mask);
    return square;
}

QRect LayTiledSquare(TTiledSquare& square, TFastBMP& frame, int mode, bool turned, double angle,
                     int opacity) {
    const int centreX = frame.Width() / 2;
    const int centreY = frame.Height() / 2;
    if (turned) {
        return square.Turned.Lay(square.Colour, square.Mask, frame, mode, true, angle, opacity, centreY,
                                 centreX);
    }
    return CompositeBlendKeepingSource(square.Colour, square.Mask, frame, mode, opacity,
                                       centreY - square.Side / 2 + square.Origin.y(),
                                       centreX - square.Side / 2 + square.Origin.x());
}
