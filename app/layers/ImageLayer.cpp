#include "layers/ImageLayer.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>

#include "core/BilinearPart.h"
#include "layers/Compositing.h"
#include "layers/ReferenceFrame.h"
#include "layers/Rounding.h"

namespace {

// Frames of an animation are timed in hundredths of a second; shorter delays play at this pace.
constexpr int kMinimumFrameDelay = 3;
// Keeps an absurd scale from asking for gigabytes of working bitmap.
constexpr int64_t kLargestSide = 16384;

struct TDrawnSize {
    int Width;
    int Height;
    bool Resized;
};

// Scale percentages up to 100 act linearly; above 100 the factor is squared (200 % quadruples).
double ScaleFactor(int32_t percent) {
    const double factor = percent / 100.0;
    return percent > 100 ? factor * factor : factor;
}

int ClampedSide(int64_t side) {
    return static_cast<int>(std::clamp<int64_t>(side, 1, kLargestSide));
}

// The picture's size on the frame: auto size follows the frame's width; otherwise the scale
// percentages, times `frameScale` for a layer designed on a frame of another size.
TDrawnSize DrawnSize(const TMyIMAGE_LAYER& state, int frameWidth, int pictureWidth, int pictureHeight,
                     double frameScale) {
    if (state.AutoSize) {
        const int64_t width = RoundHalfEven(frameWidth * state.AutoWidthRatio);
        const double aspect = static_cast<double>(pictureWidth) / pictureHeight;
        const int64_t height = RoundHalfEven(static_cast<double>(width) / aspect);
        return {ClampedSide(width), ClampedSide(height), true};
    }
    if (state.ScaleW == 100 && state.ScaleH == 100 && frameScale == 1) {
        return {pictureWidth, pictureHeight, false};
    }
    return {ClampedSide(RoundHalfEven(ScaleFactor(state.ScaleW) * frameScale * pictureWidth)),
            ClampedSide(RoundHalfEven(ScaleFactor(state.ScaleH) * frameScale * pictureHeight)), true};
}

// Above this many frame areas a turned picture is made only as far as it can reach the frame.
constexpr int64_t kWholeTurnedFrameAreas = 4;

// The part of a picture `size` large, turned by `degrees` about `centre` from its unturned place at
// (left, top), that lands on a frame of `frameSize`; a little wider for the bilinear neighbours.
QRect TurnedPartOnFrame(QSize size, int left, int top, TPointF centre, double degrees, QSize frameSize) {
    const TPointF corner = TurnPoint({static_cast<double>(left), static_cast<double>(top)}, centre, degrees);
    const double right = frameSize.width(), bottom = frameSize.height();
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const TPointF& onFrame :
         {TPointF{0, 0}, TPointF{right, 0}, TPointF{right, bottom}, TPointF{0, bottom}}) {
        // Back from the frame into the picture: turned the other way about the picture's corner.
        const TPointF back = TurnPoint(onFrame, corner, -degrees);
        minX = std::min(minX, back.X - corner.X);
        maxX = std::max(maxX, back.X - corner.X);
        minY = std::min(minY, back.Y - corner.Y);
        maxY = std::max(maxY, back.Y - corner.Y);
    }
    constexpr double kNeighbours = 3;
    const auto clampTo = [](double value, int limit) {
        return static_cast<int>(std::clamp(value, 0.0, static_cast<double>(limit)));
    };
    const int x0 = clampTo(std::floor(minX - kNeighbours), size.width());
    const int y0 = clampTo(std::floor(minY - kNeighbours), size.height());
    const int x1 = clampTo(std::ceil(maxX + kNeighbours), size.width());
    const int y1 = clampTo(std::ceil(maxY + kNeighbours), size.height());
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace

TImageLayer::TImageLayer(const TFastBMP& picture, const QString& fileName, const TFastBMP& mask)
    : TKeyFramedLayer(lkImage), FileName(fileName) {
    if (!LoadFrame(0)) {
        Picture = picture.Converted(3);
        Mask = mask.Converted(3);
    }
}

bool TImageLayer::LoadFrame(int index) {
    if (FileName.isEmpty() || !QFileInfo::exists(FileName)) {
        return false;
    }
    std::optional<TPictureFrame> frame = reader_.Read(FileName, Animated ? index : 0);
    if (!frame) {
        return false; // a file that cannot be decoded leaves the picture shown so far
    }
    FrameCount = frame->FrameCount;
    FrameDelay = std::max(kMinimumFrameDelay, frame->Delay);
    Animated = FrameCount >= 2;
    Picture = std::move(frame->Picture);
    Mask = std::move(frame->Mask);
    return true;
}

void TImageLayer::CopyFromLastKey(const TMyIMAGE_LAYER& last) {
    X = last.X;
    Y = last.Y;
    ScaleW = last.ScaleW;
    ScaleH = last.ScaleH;
    Opacity = last.Opacity;
    Rotation = last.Rotation;
    RotationAngle = last.RotationAngle;
}

void TImageLayer::InterpolateKeys(const TMyIMAGE_LAYER& a, const TMyIMAGE_LAYER& b,
                                  const TKeyFramePosition& at) {
    X = InterpolateDouble(a.X, b.X, at);
    Y = InterpolateDouble(a.Y, b.Y, at);
    ScaleW = static_cast<int32_t>(InterpolateWholeRounded(a.ScaleW, b.ScaleW, at));
    ScaleH = static_cast<int32_t>(InterpolateWholeRounded(a.ScaleH, b.ScaleH, at));
    Opacity = static_cast<int32_t>(InterpolateDeltaRounded(a.Opacity, b.Opacity, at));
    Rotation = InterpolateWholeRounded(a.Rotation, b.Rotation, at);
}

void TImageLayer::FollowAnimation(int64_t time) {
    const int64_t start = KeyFrames.empty() ? 0 : KeyFrames.front()->KeyTime;
    const int count = std::max(1, static_cast<int>(FrameCount));
    const double elapsedDelays =
        static_cast<double>(time - start) / 10000 / std::max(1, static_cast<int>(FrameDelay));
    int64_t index = std::max<int64_t>(0, RoundHalfEven(elapsedDelays));
    if (index >= count) {
        // Past the end: start over, or rest on the last frame once the single play-through is over
        // (even when a short delay or a seek skipped over it).
        index = LoopAnimation ? index % count : count - 1;
    }
    if (index != FrameIndex) {
        LoadFrame(static_cast<int>(index));
        FrameIndex = static_cast<int32_t>(index);
    }
}

void TImageLayer::Draw(TFastBMP& frame, bool, int64_t time) {
    if (KeyFrames.empty() && time < 0) {
        return; // a layer without keys starts at the start of the video
    }
    if (!ApplyKeyFrames(time)) {
        return;
    }
    if (Animated) {
        FollowAnimation(time);
    }
    if (Picture.IsEmpty() || Mask.Width() != Picture.Width() || Mask.Height() != Picture.Height()) {
        return;
    }
    const int left = static_cast<int>(RoundHalfEven(frame.Width() * X / 100));
    const int top = static_cast<int>(RoundHalfEven(frame.Height() * Y / 100));

    const double frameScale = FrameScale(ReferenceSize, QSize(frame.Width(), frame.Height()));
    const TDrawnSize drawn = DrawnSize(State(), frame.Width(), Picture.Width(), Picture.Height(), frameScale);
    const QSize size(drawn.Width, drawn.Height);
    PictureWidth = size.width();
    PictureHeight = size.height();

    if (Tiled != 0) {
        DrawTiled(frame, size, drawn.Resized, ScalePixels(TileGap, frameScale));
        return;
    }
    tiled_.reset();
    if (Rotation != 0) {
        DrawTurned(frame, size, drawn.Resized, left, top);
    } else {
        DrawStraight(frame, size, drawn.Resized, left, top);
    }
}

int TImageLayer::SourceGeneration() {
    if (!EqualPixels(seenPicture_, Picture) || !EqualPixels(seenMask_, Mask)) {
        seenPicture_ = Picture;
        seenMask_ = Mask;
        ++generation_;
    }
    return generation_;
}

TImageLayer::TScaledPicture TImageLayer::Scaled(QSize size, bool resized, QRect part) {
    if (!resized && part == QRect(QPoint(0, 0), size)) {
        return {&Picture, &Mask}; // the picture itself, as it is
    }
    const int generation = SourceGeneration();
    if (scaled_.Generation != generation || scaled_.Size != size || scaled_.Part != part) {
        scaled_ = {}; // the old one goes before the new one is made
        scaled_.Picture.SetSize(std::max(1, part.width()), std::max(1, part.height()));
        scaled_.Mask.SetSize(scaled_.Picture.Width(), scaled_.Picture.Height());
        if (resized) {
            ResizeBilinearPart(Picture, size, part.topLeft(), scaled_.Picture);
            ResizeBilinearPart(Mask, size, part.topLeft(), scaled_.Mask);
        } else {
            CopyRect(Picture, part.left(), part.top(), part.width(), part.height(), scaled_.Picture, 0, 0);
            CopyRect(Mask, part.left(), part.top(), part.width(), part.height(), scaled_.Mask, 0, 0);
        }
        scaled_.Generation = generation;
        scaled_.Size = size;
        scaled_.Part = part;
    }
    return {&scaled_.Picture, &scaled_.Mask};
}

void TImageLayer::DrawTiled(TFastBMP& frame, QSize size, bool resized, int gap) {
    const QSize frameSize(frame.Width(), frame.Height());
    const int generation = SourceGeneration();
    if (!tiled_ || tiled_->Generation != generation || tiled_->Size != size || tiled_->Gap != gap ||
        tiled_->FrameSize != frameSize) {
        tiled_.reset(); // the old square goes before the new one is built
        tiled_ = std::make_unique<TTiledRendering>();
        tiled_->Generation = generation;
        tiled_->Size = size;
        tiled_->Gap = gap;
        tiled_->FrameSize = frameSize;
        // A square as wide as the frame's diagonal covers the frame at any angle; of a picture
        // larger than that square only the part it shows is made.
        const int side = static_cast<int>(RoundHalfEven(std::hypot(frameSize.width(), frameSize.height())));
        const QRect part = ShownTilePart(size, gap, frameSize, side);
        TFastBMP none;
        const TScaledPicture picture =
            part.isEmpty() ? TScaledPicture{&none, &none} : Scaled(size, resized, part);
        tiled_->Square =
            BuildTiledSquareFromPart(*picture.Picture, *picture.Mask, part, size, gap, frameSize, side);
        scaled_ = {}; // the square holds what is needed
    }
    TouchedArea = LayTiledSquare(tiled_->Square, frame, BlendMode, Rotation != 0,
                                 -static_cast<double>(Rotation), LayerOpacity());
    DrawnRect = {-100, -100, -10, -10};
}

void TImageLayer::DrawTurned(TFastBMP& frame, QSize size, bool resized, int left, int top) {
    const int width = size.width(), height = size.height();
    const TPointF centre{static_cast<double>(left + width / 2), static_cast<double>(top + height / 2)};
    const double degrees = static_cast<double>(Rotation);
    // A picture of a few frame areas is turned whole, exactly as drawn; of a larger one only the
    // part that reaches the frame, laid where that part of the whole would go.
    const QSize frameSize(frame.Width(), frame.Height());
    const QRect whole(QPoint(0, 0), size);
    const bool huge =
        int64_t{width} * height > kWholeTurnedFrameAreas * frameSize.width() * frameSize.height();
    const QRect part = huge ? TurnedPartOnFrame(size, left, top, centre, degrees, frameSize) : whole;
    const double l = left, t = top, r = left + width, b = top + height;
    DrawnRect =
        TurnedBoundingBox({TPointF{l, t}, TPointF{r, t}, TPointF{r, b}, TPointF{l, b}}, centre, degrees);
    if (part.isEmpty()) {
        TouchedArea = QRect();
        return;
    }
    const TScaledPicture picture = Scaled(size, resized, part);
    const TPointF corner = TurnPoint({l + part.left(), t + part.top()}, centre, degrees);
    TouchedArea = CompositeRotatedBlend(*picture.Picture, *picture.Mask, frame, BlendMode, false, -degrees,
                                        LayerOpacity(), static_cast<int>(RoundHalfEven(corner.Y)),
                                        static_cast<int>(RoundHalfEven(corner.X)));
}

void TImageLayer::DrawStraight(TFastBMP& frame, QSize size, bool resized, int left, int top) {
    DrawnRect = {left, top, left + size.width(), top + size.height()};
    // A picture laid as it is needs no copy; a scaled one is made only as far as it is on the frame.
    const QRect whole(QPoint(0, 0), size);
    const QRect part = resized ? whole & QRect(-left, -top, frame.Width(), frame.Height()) : whole;
    if (part.isEmpty()) {
        TouchedArea = QRect();
        return;
    }
    const TScaledPicture picture = Scaled(size, resized, part);
    const int partTop = top + part.top(), partLeft = left + part.left();
    if (BlendMode == bmNormal) {
        TouchedArea = Composite(*picture.Picture, *picture.Mask, frame, LayerOpacity(), partTop, partLeft);
    } else {
        TFastBMP blended = *picture.Picture; // the blend writes its results into its source
        TouchedArea =
            CompositeBlend(blended, *picture.Mask, frame, BlendMode, LayerOpacity(), partTop, partLeft);
    }
}
