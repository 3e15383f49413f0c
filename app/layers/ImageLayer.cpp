#include "layers/ImageLayer.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>

#include "layers/Compositing.h"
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

TDrawnSize DrawnSize(const TMyIMAGE_LAYER& state, int frameWidth, int pictureWidth, int pictureHeight) {
    if (state.AutoSize) {
        const int64_t width = RoundHalfEven(frameWidth * state.AutoWidthRatio);
        const double aspect = static_cast<double>(pictureWidth) / pictureHeight;
        const int64_t height = RoundHalfEven(static_cast<double>(width) / aspect);
        return {ClampedSide(width), ClampedSide(height), true};
    }
    if (state.ScaleW == 100 && state.ScaleH == 100) {
        return {pictureWidth, pictureHeight, false};
    }
    return {ClampedSide(RoundHalfEven(ScaleFactor(state.ScaleW) * pictureWidth)),
            ClampedSide(RoundHalfEven(ScaleFactor(state.ScaleH) * pictureHeight)), true};
}

TFastBMP Resized(const TFastBMP& source, int width, int height) {
    TFastBMP target(width, height);
    ResizeBilinear(source, target);
    return target;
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

    // The stored picture is laid as it is unless it has to be resized; the composite routines
    // never change their source except for blend results, which go into a per-draw copy.
    const TDrawnSize size = DrawnSize(State(), frame.Width(), Picture.Width(), Picture.Height());
    TFastBMP resizedPicture, resizedMask;
    if (size.Resized) {
        resizedPicture = Resized(Picture, size.Width, size.Height);
        resizedMask = Resized(Mask, size.Width, size.Height);
    }
    const TFastBMP& picture = size.Resized ? resizedPicture : Picture;
    const TFastBMP& mask = size.Resized ? resizedMask : Mask;
    PictureWidth = size.Width;
    PictureHeight = size.Height;

    if (Tiled != 0) {
        DrawTiled(frame, picture, mask);
        return;
    }
    tiled_.reset();
    if (Rotation != 0) {
        DrawTurned(frame, picture, mask, left, top);
    } else {
        DrawStraight(frame, picture, mask, left, top);
    }
}

void TImageLayer::DrawTiled(TFastBMP& frame, const TFastBMP& picture, const TFastBMP& mask) {
    TTiledSquare& square = TiledSquareFor(QSize(frame.Width(), frame.Height()), picture, mask);
    TouchedArea = LayTiledSquare(square, frame, BlendMode, Rotation != 0, -static_cast<double>(Rotation),
                                 LayerOpacity());
    DrawnRect = {-100, -100, -10, -10};
}

TTiledSquare& TImageLayer::TiledSquareFor(QSize frameSize, const TFastBMP& picture, const TFastBMP& mask) {
    if (tiled_ && tiled_->Gap == TileGap && tiled_->FrameSize == frameSize &&
        EqualPixels(tiled_->Picture, picture) && EqualPixels(tiled_->Mask, mask)) {
        return tiled_->Square;
    }
    tiled_.reset(); // the old square goes before the new one is built
    tiled_ = std::make_unique<TTiledRendering>();
    tiled_->Picture = picture;
    tiled_->Mask = mask;
    tiled_->Gap = TileGap;
    tiled_->FrameSize = frameSize;
    // A square as wide as the frame's diagonal covers the frame at any angle.
    const int side = static_cast<int>(RoundHalfEven(std::hypot(frameSize.width(), frameSize.height())));
    tiled_->Square = BuildTiledSquare(picture, mask, TileGap, frameSize, side);
    return tiled_->Square;
}

void TImageLayer::DrawTurned(TFastBMP& frame, const TFastBMP& picture, const TFastBMP& mask, int left,
                             int top) {
    const int width = picture.Width(), height = picture.Height();
    const TPointF centre{static_cast<double>(left + width / 2), static_cast<double>(top + height / 2)};
    const double degrees = static_cast<double>(Rotation);
    const TPointF corner = TurnPoint({static_cast<double>(left), static_cast<double>(top)}, centre, degrees);
    TouchedArea = CompositeRotatedBlend(picture, mask, frame, BlendMode, false, -degrees, LayerOpacity(),
                                        static_cast<int>(RoundHalfEven(corner.Y)),
                                        static_cast<int>(RoundHalfEven(corner.X)));
    const double l = left, t = top, r = left + width, b = top + height;
    DrawnRect =
        TurnedBoundingBox({TPointF{l, t}, TPointF{r, t}, TPointF{r, b}, TPointF{l, b}}, centre, degrees);
}

void TImageLayer::DrawStraight(TFastBMP& frame, const TFastBMP& picture, const TFastBMP& mask, int left,
                               int top) {
    if (BlendMode == bmNormal) {
        TouchedArea = Composite(picture, mask, frame, LayerOpacity(), top, left);
    } else {
        TFastBMP blended = picture; // the blend writes its results into its source
        TouchedArea = CompositeBlend(blended, mask, frame, BlendMode, LayerOpacity(), top, left);
    }
    DrawnRect = {left, top, left + picture.Width(), top + picture.Height()};
}
