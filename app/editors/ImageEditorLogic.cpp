/*
 * Stateless helpers for the image editor. They build new image layers, convert between size-knob
 * positions and percentages, drag one or both size knobs, write scales into a layer and its
 * selected key, place the nine presets, capture auto-size ratios, fit a picture into the preview
 * box and swap a layer's file. Results are rounded through Rounded.
 */
#include "editors/ImageEditorLogic.h"

#include <algorithm>

#include "layers/Rounding.h"

namespace {

int Rounded(double value) {
    return static_cast<int>(RoundHalfEven(value));
}

} // namespace

std::unique_ptr<TImageLayer> NewImageLayer(const TFastBMP& picture, const TFastBMP& mask,
                                           const QString& fileName, QRandomGenerator& random,
                                           QSize frameSize) {
    auto layer = std::make_unique<TImageLayer>(picture, fileName, mask);
    layer->ReferenceSize = frameSize.isEmpty() ? QSize() : frameSize;
    // bounded(20) gives 0..19, so each new layer starts between 40 and 59 on each axis. This keeps
    // stacked layers from landing exactly on one another.
    layer->X = 40 + random.bounded(20);
    layer->Y = 40 + random.bounded(20);
    layer->ScaleW = 100;
    layer->ScaleH = 100;
    layer->Opacity = 255;
    layer->LoopAnimation = true;
    return layer;
}

namespace ImageSizeSlider {

bool KnobCanMoveTo(int knobLeft) {
    // For integers this accepts exactly kLeft through kRight, both ends included.
    return knobLeft > kLeft - 1 && knobLeft < kRight + 1;
}

int ScaleForKnob(int knobLeft) {
    // 21 pixels of travel equal 100 %. For example, a knob at kLeft + 6 gives 6 × 100 / 21 =
    // 28.57, which rounds to 29. The round trip from scale 30 therefore comes back as 29.
    return Rounded((knobLeft - kLeft) * (100.0 / 21.0));
}

int KnobForScale(int scale) {
    return Rounded(scale * 0.21) + kLeft;
}

} // namespace ImageSizeSlider

// Each knob moves by the whole distance or not at all. For example, with width at kRight − 2,
// height at kRight − 10 and distance 5 while locked, width stays put and height moves to kRight −
// 5.
TSizeKnobs DragSizeKnob(TSizeKnobs knobs, TSizeAxis dragged, int distance, bool locked) {
    const auto pull = [distance](int& knob) {
        if (ImageSizeSlider::KnobCanMoveTo(knob + distance)) {
            knob += distance;
        }
    };
    pull(dragged == TSizeAxis::Width ? knobs.Width : knobs.Height);
    if (locked) {
        pull(dragged == TSizeAxis::Width ? knobs.Height : knobs.Width);
    }
    return knobs;
}

void SetScaleFromKnobs(TImageLayer& layer, const TSizeKnobs& knobs, TSizeAxis dragged, bool locked) {
    const bool width = locked || dragged == TSizeAxis::Width;
    const bool height = locked || dragged == TSizeAxis::Height;
    const int scaleW = ImageSizeSlider::ScaleForKnob(knobs.Width);
    const int scaleH = ImageSizeSlider::ScaleForKnob(knobs.Height);
    // A SelectedKey outside the key list means no key is written, only the layer's own record.
    TMyIMAGE_LAYER* key =
        layer.SelectedKey >= 0 && layer.SelectedKey < static_cast<int>(layer.KeyFrames.size())
            ? layer.KeyFrames[layer.SelectedKey].get()
            : nullptr;
    // The layer's base record and the selected key receive the same scales, so the shown size
    // agrees whichever one is drawn.
    for (TMyIMAGE_LAYER* record : {static_cast<TMyIMAGE_LAYER*>(&layer), key}) {
        if (record == nullptr) {
            continue;
        }
        if (width) {
            record->ScaleW = scaleW;
        }
        if (height) {
            record->ScaleH = scaleH;
        }
    }
}

// The result is in percent of the frame. For example, with a 1920-wide frame and a 192-wide
// picture, column 0 gives 5, column 1 gives 1728 / 2 / 1920 × 100 = 45, and column 2 gives 90.
// Rows work the same way with heights.
QPoint ImagePresetPosition(int button, QSize picture, QSize frameSize) {
    const double wf = frameSize.width();
    const double hf = frameSize.height();
    const double pw = picture.width();
    const double ph = picture.height();
    constexpr int kMargin = 5;
    const int column = (button - 1) % 3;
    const int row = (button - 1) / 3;
    const int x =
        column == 0 ? kMargin : Rounded(column == 1 ? (wf - pw) / 2 / wf * 100 : (wf - pw) / wf * 100);
    const int y =
        row == 0 ? kMargin : Rounded(row == 1 ? (hf / 2 - ph / 2) / hf * 100 : (hf - ph) / hf * 100);
    return {x, y};
}

// AutoSize is stored even when the frame size is empty. The ratios are then left as they were.
void CaptureImageAutoSize(TMyIMAGE_LAYER& record, bool autoSize, QSize frameSize) {
    record.AutoSize = autoSize;
    if (frameSize.isEmpty()) {
        return; // nothing decoded yet: there is no size to tie the picture to
    }
    // The ratio is the picture's share of the frame, capped at kLargestAutoSizeRatio. For example,
    // 480 / 1920 = 0.25.
    record.AutoWidthRatio =
        std::min(kLargestAutoSizeRatio, static_cast<double>(record.PictureWidth) / frameSize.width());
    record.AutoHeightRatio =
        std::min(kLargestAutoSizeRatio, static_cast<double>(record.PictureHeight) / frameSize.height());
}

QRect PreviewPlacement(QSize picture, QSize box) {
    if (picture.isEmpty() || box.isEmpty()) {
        return {};
    }
    const double aspect = static_cast<double>(picture.width()) / picture.height();
    const double boxWidth = box.width();
    const double boxHeight = box.height();
    // For example, a 200×100 picture in a 120×120 box first gets width 240. That is too wide, so
    // it becomes 120×60, with left 0 and top Rounded(60) / 2 = 30.
    double width = boxHeight * aspect;
    double height = width / aspect;
    if (width > boxWidth) {
        width = boxWidth;
        height = width / aspect;
    }
    if (boxHeight < height) {
        height = boxHeight;
        width = height * aspect;
    }
    const int left = boxWidth > width ? Rounded(boxWidth - width) / 2 : 0;
    const int top = boxHeight > height ? Rounded(boxHeight - height) / 2 : 0;
    return {left, top, Rounded(width), Rounded(height)};
}

bool ReplaceLayerPicture(TImageLayer& layer, const QString& fileName, QSize pictureSize, bool autoSize,
                         QSize frameSize) {
    // The name is set before LoadFrame and put back when loading fails, so a failed replace leaves
    // the layer on its old file.
    const QString previous = layer.FileName;
    layer.FileName = fileName;
    if (!layer.LoadFrame(0)) {
        layer.FileName = previous;
        return false;
    }
    layer.FrameIndex = 0; // the animation starts over with the new picture's own frames
    layer.PictureWidth = pictureSize.width();
    layer.PictureHeight = pictureSize.height();
    CaptureImageAutoSize(layer, autoSize, frameSize);
    return true;
}
