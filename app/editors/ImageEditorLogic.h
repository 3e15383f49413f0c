// The image editor's arithmetic without a window: a new image layer's defaults, the width and
// height sliders with their aspect lock, the nine position presets, the auto-size ratios, the
// preview box's fit, and giving a layer another picture. Pure functions over values the caller
// owns; the new layer is the caller's. Main thread (layers are edited there only).
#pragma once

#include <memory>

#include <QPoint>
#include <QRandomGenerator>
#include <QRect>
#include <QSize>
#include <QString>

#include "layers/ImageLayer.h"

// A picture layer showing `fileName` at a random place (x and y 40..59 %), at its own size,
// opaque, unturned, blended normally, not tiled, its animation looping. When the file is missing
// or cannot be decoded it shows copies of `picture` and `mask` instead. Made on a frame of
// `frameSize` it is designed on that frame: on frames of other sizes its picture scales with them.
std::unique_ptr<TImageLayer> NewImageLayer(const TFastBMP& picture, const TFastBMP& mask,
                                           const QString& fileName, QRandomGenerator& random,
                                           QSize frameSize = {});

// The width and height knobs: left 669..711 ↔ 0..200 % (100 % at 690).
namespace ImageSizeSlider {
inline constexpr int kLeft = 669;
inline constexpr int kRight = 711;
inline constexpr int kHundred = 690;
bool KnobCanMoveTo(int knobLeft); // strictly inside 668..712
int ScaleForKnob(int knobLeft);
int KnobForScale(int scale);
} // namespace ImageSizeSlider

enum class TSizeAxis { Width, Height };

// Where the two size knobs stand.
struct TSizeKnobs {
    int Width = ImageSizeSlider::kHundred;
    int Height = ImageSizeSlider::kHundred;

    bool operator==(const TSizeKnobs&) const = default;
};

// The knobs after the mouse pulled the `dragged` one by `distance` pixels since its last move.
// With the lock the other one moves by the same distance, so the two keep their difference (not
// their ratio); each moves only while it stays on its track, so a knob held at its end lets the
// other one catch up.
TSizeKnobs DragSizeKnob(TSizeKnobs knobs, TSizeAxis dragged, int distance, bool locked);

// Writes the scale of the dragged axis (and, locked, of the other one too) from the knobs into
// the layer and into its key under the playhead, if any.
void SetScaleFromKnobs(TImageLayer& layer, const TSizeKnobs& knobs, TSizeAxis dragged, bool locked);

// The position in whole percent that preset `button` (1..9, rows of three from the top left)
// gives a picture drawn `picture` large on a frame of `frameSize`: a 5 % margin at the left and
// the top, flush with the right and bottom edges.
QPoint ImagePresetPosition(int button, QSize picture, QSize frameSize);

// Ties the picture's drawn size to the frame's (auto size on or off), at most
// kLargestAutoSizeRatio frames large; nothing without a frame.
void CaptureImageAutoSize(TMyIMAGE_LAYER& record, bool autoSize, QSize frameSize);

// Where the preview box draws a picture: as large as fits, its aspect kept, centred.
QRect PreviewPlacement(QSize picture, QSize box);

// Gives `layer` the picture at `fileName` from its first frame, keeping its place, scale, opacity
// and key frames; its drawn size is taken as `pictureSize` until the next draw, and auto size
// follows `autoSize`. False, changing nothing, when the file cannot be decoded.
bool ReplaceLayerPicture(TImageLayer& layer, const QString& fileName, QSize pictureSize, bool autoSize,
                         QSize frameSize);
