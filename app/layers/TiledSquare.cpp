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

// The kept part of the square along both axes.
QRect KeptPart(QSize frameSize, int side) {
    // Half the diagonal, and a little more for rounding and the bilinear neighbour.
    const int reach = static_cast<int>(std::ceil(std::hypot(frameSize.width(), frameSize.height()) / 2)) + 3;
    const TSpan across = KeptSpan(frameSize.width(), side, reach);
    const TSpan down = KeptSpan(frameSize.height(), side, reach);
    return QRect(across.Origin, down.Origin, across.Length, down.Length);
}

// Along one axis: the positions of a tile `length` long (period length + gap) that land in the
// kept span [keptOrigin, keptEnd).
std::pair<int, int> ShownSpan(int length, int gap, int keptOrigin, int keptEnd) {
    const int64_t period = int64_t{length} + std::max(0, gap);
    if (period < keptEnd) {
        return {0, length}; // several copies show: the tile is smaller than the kept span
    }
    // Only the first copy reaches the kept span.
    return {std::min(keptOrigin, length), std::min(keptEnd, length)};
}

// Copies of a tile of `tileSize`, of which `tile` holds `tilePart`, on a grid of period
// (width + gap) × (height + gap) starting at the square's top-left, drawn into `part`, which shows
// the square from `origin` on.
void TileFrom(const TFastBMP& tile, QRect tilePart, QSize tileSize, int gap, QPoint origin, TFastBMP& part) {
    if (tile.IsEmpty() || tilePart.isEmpty()) {
        return;
    }
    const int64_t periodX = int64_t{tileSize.width()} + std::max(0, gap);
    const int64_t periodY = int64_t{tileSize.height()} + std::max(0, gap);
    for (int64_t y = origin.y() / periodY * periodY; y < origin.y() + part.Height(); y += periodY) {
        for (int64_t x = origin.x() / periodX * periodX; x < origin.x() + part.Width(); x += periodX) {
            CopyRect(tile, 0, 0, tilePart.width(), tilePart.height(), part,
                     static_cast<int>(x + tilePart.left() - origin.x()),
                     static_cast<int>(y + tilePart.top() - origin.y()));
        }
    }
}

} // namespace

QRect ShownTilePart(QSize tileSize, int gap, QSize frameSize, int side) {
    const QRect kept = KeptPart(frameSize, side);
    const auto [left, right] = ShownSpan(tileSize.width(), gap, kept.left(), kept.left() + kept.width());
    const auto [top, bottom] = ShownSpan(tileSize.height(), gap, kept.top(), kept.top() + kept.height());
    return QRect(left, top, right - left, bottom - top);
}

TTiledSquare BuildTiledSquareFromPart(const TFastBMP& colour, const TFastBMP& mask, QRect part,
                                      QSize tileSize, int gap, QSize frameSize, int side) {
    const QRect kept = KeptPart(frameSize, side);
    TTiledSquare square;
    square.Side = side;
    square.Origin = kept.topLeft();
    square.Colour.SetSize(kept.width(), kept.height());
    square.Mask.SetSize(kept.width(), kept.height());
    TileFrom(colour, part, tileSize, gap, square.Origin, square.Colour);
    TileFrom(mask, part, tileSize, gap, square.Origin, square.Mask);
    return square;
}

TTiledSquare BuildTiledSquare(const TFastBMP& colour, const TFastBMP& mask, int gap, QSize frameSize,
                              int side) {
    const QSize size(colour.Width(), colour.Height());
    return BuildTiledSquareFromPart(colour, mask, QRect(QPoint(0, 0), size), size, gap, frameSize, side);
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
