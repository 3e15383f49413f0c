/*
 * Holds the text editor's arithmetic without widgets. NewTextLayer builds a text layer from the
 * style dialog's values and, when a frame is known, rescales its start sizes to that frame through
 * FitStartSizesToFrame. PresetPosition turns a preset button and the layer's last drawn block into
 * percent coordinates, and CaptureAutoSizeRatios stores font size and spacing as fractions of the
 * frame. TileGapSlider maps the gap slider's knob position to a 0..100 gap and back.
 */
#include "editors/TextEditorLogic.h"

#include "editors/TextSizeText.h"
#include "layers/ReferenceFrame.h"
#include "layers/Rounding.h"

namespace {

// The start sizes were chosen for frames 360 lines high, where the 18-pixel text is 5 % of the
// height; a frame of another height gets them in proportion.
constexpr double kClassicFrameHeight = 360;

void FitStartSizesToFrame(TMyTEXT_LAYER& r, const TTextStyleValues& style, QSize frameSize) {
    const TTextStyleValues start;
    // A 720-line frame gives scale 2, so the 18-pixel start size becomes 36; a 180-line frame
    // gives 0.5.
    const double scale = frameSize.height() / kClassicFrameHeight;
    // Only a size the user left at its start text is rescaled; a size chosen in the dialog is kept
    // as typed. The same rule applies to line spacing below.
    if (style.FontSizeText == start.FontSizeText) {
        r.FontSize = ScalePixels(kDefaultTextSize, scale);
    }
    if (style.LineSpacing == start.LineSpacing) {
        r.LineSpacing = ScalePixels(r.LineSpacing, scale);
    }
    // These fields still hold NewTextLayer's fixed start values, so they are always scaled. This
    // means the function must run after those values are assigned.
    r.ShadowOffset = ScalePixels(r.ShadowOffset, scale);
    r.StrokeWidth = ScalePixels(r.StrokeWidth, scale);
    r.CircleRadiusX = ScalePixels(r.CircleRadiusX, scale);
    r.CircleRadiusY = ScalePixels(r.CircleRadiusY, scale);
    r.ScrollWindow = ScalePixels(static_cast<int32_t>(r.ScrollWindow), scale);
}

} // namespace

std::unique_ptr<TTextLayer> NewTextLayer(const QStringList& lines, const TTextStyleValues& style,
                                         QRandomGenerator& random, QSize frameSize) {
    auto layer = std::make_unique<TTextLayer>(lines);
    TMyTEXT_LAYER& r = layer->State();
    // bounded(40) yields 0..39, so X lands in 10..49 and Y in 30..69.
    r.X = 10 + random.bounded(40);
    r.Y = 30 + random.bounded(40);
    r.TextColor = style.TextColor;
    r.Opacity = 255;
    r.FontName = style.FontName;
    // Text that is not a whole number falls back to kDefaultTextSize.
    r.FontSize = FontSizeOfText(style.FontSizeText, kDefaultTextSize);
    r.LineSpacing = style.LineSpacing;
    r.ScaleW = 100;
    r.ScaleH = 100;
    r.ShadowColor = qRgb(0, 0, 0);
    r.ShadowOffset = 2;
    r.AlignLeft = true;
    r.StrokeWidth = 1;
    r.FillColor = style.FillColor;
    r.CircleRadiusX = 100;
    r.CircleRadiusY = 100;
    r.CircleStart = 180; // the style dialog shows 0 and 359
    r.CircleEnd = -179;
    r.ScrollWindow = 200.0;
    r.ScrollSpeed = 50.0;
    // An empty size (nothing decoded yet) leaves ReferenceSize unset and keeps the pixel sizes as
    // assigned above.
    if (!frameSize.isEmpty()) {
        layer->ReferenceSize = frameSize;
        FitStartSizesToFrame(r, style, frameSize);
    }
    return layer;
}

// Example on a 640×360 frame with font 18, block 200×40 and line height 20. The columns give x 1,
// 34 and 67, from 1.40625, 34.375 and 67.34. The rows give y 5, 50 and 92, from 5, 50 and 91.67.
QPoint PresetPosition(int button, const TMyTEXT_LAYER& record, QSize frameSize) {
    const double wf = frameSize.width();
    const double hf = frameSize.height();
    const double fs = record.FontSize;
    const double bw = record.BlockWidth;
    const double bh = record.BlockHeight;
    const double lh = record.LineHeight;
    // Buttons 1..3 form the top row, 4..6 the middle and 7..9 the bottom; column and row each run
    // 0..2.
    const int column = (button - 1) % 3;
    const int row = (button - 1) / 3;
    double x = 0;
    switch (column) {
    case 0:
        x = fs / wf * 100 / 2;
        break;
    case 1:
        x = (wf - bw) / 2 / wf * 100;
        break;
    default:
        x = (wf - bw - fs / 2) / wf * 100;
        break;
    }
    double y = 0;
    switch (row) {
    case 0:
        y = fs / hf * 100;
        break;
    case 1:
        y = ((hf - bh) / 2 + lh) / hf * 100;
        break;
    default:
        y = (hf - bh + lh / 2) / hf * 100;
        break;
    }
    // Half-even rounding sends an exact .5 to the even neighbour, so 34.5 becomes 34 and 35.5
    // becomes 36.
    return {static_cast<int>(RoundHalfEven(x)), static_cast<int>(RoundHalfEven(y))};
}

void CaptureAutoSizeRatios(TMyTEXT_LAYER& record, QSize frameSize, QSize reference) {
    if (frameSize.isEmpty()) {
        return; // nothing decoded yet: there is no size to tie the text to
    }
    // The sizes are converted to what the layer shows on this frame before being divided. With
    // scale 1, font 36 on a 720-wide frame stores 0.05.
    const double scale = FrameScale(reference, frameSize); // the text keeps the size it shows
    record.AutoFontRatio = ScalePixels(record.FontSize, scale) / static_cast<double>(frameSize.width());
    record.AutoSpacingRatio =
        ScalePixels(record.LineSpacing, scale) / static_cast<double>(frameSize.height());
}

namespace TileGapSlider {

bool KnobCanMoveTo(int knobLeft) {
    // Accepts 639..711 inclusive.
    return knobLeft > kLeft - 1 && knobLeft < kRight + 1;
}

int GapForKnob(int knobLeft) {
    // The factor is 100/72, stretching the 72-pixel knob travel to gaps 0..100: knob 711 gives
    // 100, and 675 gives 50.
    return static_cast<int>(RoundHalfEven((knobLeft - kLeft) * 1.3888888888888888889));
}

int KnobForGap(int gap) {
    // The inverse mapping, 72/100: gap 100 gives 72 + 639 = 711.
    return static_cast<int>(RoundHalfEven(gap * 0.72)) + kLeft;
}

} // namespace TileGapSlider
