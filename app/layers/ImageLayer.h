// The picture watermark: a still picture (with its transparency) or an animated GIF played in
// step with the video, scaled, turned, made translucent, blended and optionally tiled over the
// frame. Position, opacity, rotation and scale follow the key frames.
//
// The layer owns its picture and mask (kept between frames; an animation's frame is decoded only
// when the shown frame changes), the picture as scaled (made once, kept while the picture, its
// size and the part of it on the frame stay the same; of a picture scaled far larger than the
// frame only the part that can show is made) and its key-frame records. It is changed on the main thread and
// drawn on whichever thread calls Draw (an editor preview, the player or the encoder).
#pragma once

#include <algorithm>
#include <memory>

#include <QSize>
#include <QString>

#include "core/FastBmp.h"
#include "layers/KeyFrames.h"
#include "layers/PictureReader.h"
#include "layers/PointRotation.h"
#include "layers/TiledSquare.h"

// The largest auto-size ratio (the picture as drawn, in frame widths or heights) the image editor
// stores: past it less than a sixteenth of the picture could ever be on the frame.
inline constexpr double kLargestAutoSizeRatio = 16;

// The state record of a picture watermark, and what each key frame stores a copy of. X, Y,
// ScaleW, ScaleH, Opacity and Rotation are animated (RotationAngle is taken at the last key);
// the rest is per layer.
struct TMyIMAGE_LAYER {
    double X = 0;       // top-left of the unturned picture, percent of the frame width
    double Y = 0;       // and of the frame height
    int32_t ScaleW = 0; // percent per axis; above 100 the factor is squared (200 quadruples)
    int32_t ScaleH = 0;
    TDrawnRect DrawnRect;       // written by each draw; (−100, −100, −10, −10) when tiled
    int32_t Opacity = 0;        // 0..255, 255 opaque
    int64_t Rotation = 0;       // degrees, counter-clockwise on screen for positive values
    int32_t RotationAngle = 0;  // the editor's angle slider, 0..360
    int32_t BlendMode = 0;      // TBlendMode
    uint8_t Tiled = 0;          // 0 "General", 1 "Tile"
    int32_t TileGap = 0;        // pixels between tiles
    bool AutoSize = false;      // width follows the frame width, aspect kept
    double AutoWidthRatio = 0;  // picture width ÷ frame width
    double AutoHeightRatio = 0; // picture height ÷ frame height (kept for the editor only)
    int32_t PictureWidth = 0;   // written by each draw: the size as drawn, before tiling and turning
    int32_t PictureHeight = 0;
    int64_t KeyTime = 0;      // microseconds
    int32_t SelectedKey = -1; // the editors' key under the playhead; not used for drawing
};

class TImageLayer : public TKeyFramedLayer<TMyIMAGE_LAYER> {
public:
    QString FileName;
    TFastBMP Picture; // colours flattened over white, 24-bit
    TFastBMP Mask;    // alpha as grey, 24-bit, the picture's size
    bool Animated = false;
    bool LoopAnimation = false;
    int32_t FrameDelay = 3; // hundredths of a second per animation frame, never below 3
    int32_t FrameIndex = 0; // the animation frame now held in Picture and Mask
    int32_t FrameCount = 1;

    // Loads frame 0 of `fileName`; when there is no such file (or it cannot be decoded) the layer
    // keeps copies of `picture` and `mask` instead.
    TImageLayer(const TFastBMP& picture, const QString& fileName, const TFastBMP& mask);

    // Decodes frame `index` of FileName into Picture and Mask (frame 0 unless the file is known to
    // be animated) and updates FrameCount, FrameDelay and Animated. Returns false and changes
    // nothing when FileName is empty, missing or cannot be decoded.
    bool LoadFrame(int index);

    // Draws onto `frame` for `time`; `final` makes no difference to a picture.
    void Draw(TFastBMP& frame, bool final, int64_t time) override;

protected:
    void CopyFromLastKey(const TMyIMAGE_LAYER& last) override;
    void InterpolateKeys(const TMyIMAGE_LAYER& a, const TMyIMAGE_LAYER& b,
                         const TKeyFramePosition& at) override;

private:
    // The picture as drawn `size` large (`resized` when that is not its own size): the part `part`
    // of it, made once and kept; the picture itself when it is drawn whole at its own size.
    struct TScaledPicture {
        const TFastBMP* Picture = nullptr;
        const TFastBMP* Mask = nullptr;
    };
    TScaledPicture Scaled(QSize size, bool resized, QRect part);

    // Loads the animation frame that belongs to `time`, if it is not the one held already.
    void FollowAnimation(int64_t time);
    void DrawTiled(TFastBMP& frame, QSize size, bool resized, int gap);
    void DrawTurned(TFastBMP& frame, QSize size, bool resized, int left, int top);
    void DrawStraight(TFastBMP& frame, QSize size, bool resized, int left, int top);
    int LayerOpacity() const { return std::clamp(static_cast<int>(Opacity), 0, 255); }

    // Counts the changes of Picture and Mask, however they were made (a new animation frame, or
    // an editor giving the layer another picture), by comparing them with the ones seen last.
    int SourceGeneration();

    TPictureReader reader_;
    TFastBMP seenPicture_; // Picture and Mask as SourceGeneration last saw them
    TFastBMP seenMask_;
    int generation_ = 0;

    // The scaled part last made.
    struct TScaledPart {
        int Generation = -1;
        QSize Size;
        QRect Part;
        TFastBMP Picture;
        TFastBMP Mask;
    };
    TScaledPart scaled_;

    // The tiled mode's square (as wide as the frame's diagonal: two 24-bit bitmaps of 14 MB each
    // at 1920×1080) and its turned sample, kept while the picture, its drawn size, the gap and the
    // frame size stay the same. Released when the layer stops tiling.
    struct TTiledRendering {
        int Generation = -1;
        QSize Size;
        int Gap = 0;
        QSize FrameSize;
        TTiledSquare Square;
    };
    std::unique_ptr<TTiledRendering> tiled_;
};
