/*
 * Draws a text layer onto a frame. Draw first applies the key frames for `time`, which set X, Y,
 * Opacity and Rotation. When ScalesOnFrame reports that the frame differs from the reference size,
 * it scales the record's pixel sizes for this one draw and then restores them. Only the metrics
 * that draw measured are kept. DrawAtOwnSizes picks the font size, fills in the lines' fields,
 * measures the block and hands it to one of the tiled, scrolling or placed modes. The font cache
 * is reused across draws while the font stays the same.
 */
#include "layers/TextLayer.h"

#include "layers/ReferenceFrame.h"
#include "layers/Rounding.h"

namespace {

// Every size of the record that is counted in frame pixels, as drawn on a frame `scale` times the
// reference. The scrolling speed is one too: the text crosses its (scaled) window in the same time.
void ScaleTextSizes(TMyTEXT_LAYER& r, double scale) {
    r.FontSize = ScalePixels(r.FontSize, scale);
    r.LineSpacing = ScalePixels(r.LineSpacing, scale);
    r.CharSpacing = ScalePixels(r.CharSpacing, scale);
    r.ShadowOffset = ScalePixels(r.ShadowOffset, scale);
    r.StrokeWidth = ScalePixels(r.StrokeWidth, scale);
    r.CircleRadiusX = ScalePixels(r.CircleRadiusX, scale);
    r.CircleRadiusY = ScalePixels(r.CircleRadiusY, scale);
    r.TileGap = ScalePixels(r.TileGap, scale);
    // The two doubles scale directly. At scale 2 the window doubles and ScrollSpeed halves, so the
    // text moves twice as many pixels per second and crosses the window in the same time.
    r.ScrollWindow *= scale;
    r.ScrollSpeed /= scale;
}

} // namespace

TTextLayer::TTextLayer(const QStringList& lines) : TKeyFramedLayer(lkText), Lines(lines) {}

// All text layers end up sharing the one values object. The cast relies on every layer of kind
// lkText being a TTextLayer.
void SetTextFieldValues(const TLayerList& layers, const std::shared_ptr<const TTextFieldValues>& values) {
    for (const TLayerPtr& layer : layers) {
        if (layer->Kind == lkText) {
            static_cast<TTextLayer*>(layer.get())->FieldValues = values;
        }
    }
}

// Past the last key, RotationAngle is copied too. Between keys, InterpolateKeys leaves it as it
// was.
void TTextLayer::CopyFromLastKey(const TMyTEXT_LAYER& last) {
    X = last.X;
    Y = last.Y;
    Opacity = last.Opacity;
    Rotation = last.Rotation;
    RotationAngle = last.RotationAngle;
}

void TTextLayer::InterpolateKeys(const TMyTEXT_LAYER& a, const TMyTEXT_LAYER& b,
                                 const TKeyFramePosition& at) {
    X = InterpolateDouble(a.X, b.X, at);
    Y = InterpolateDouble(a.Y, b.Y, at);
    Opacity = InterpolateByteOpacity(a.Opacity, b.Opacity, at);
    Rotation = InterpolateWholeRounded(a.Rotation, b.Rotation, at);
}

// Bold and italic combine into one style bitmask. The cache is rebuilt only when the name, size or
// style differs, and the kept cache is trimmed on every draw.
TTextFontCache& TTextLayer::FontFor(int pointSize) {
    const int style = (Bold ? tfsBold : 0) | (Italic ? tfsItalic : 0);
    if (!FontCache || !FontCache->IsFor(FontName, pointSize, style)) {
        FontCache = std::make_unique<TTextFontCache>(FontName, pointSize, style);
    }
    FontCache->Trim();
    return *FontCache;
}

void TTextLayer::Draw(TFastBMP& frame, bool final, int64_t time) {
    // Without lines, or when ApplyKeyFrames fails, nothing is drawn and the measured metrics keep
    // their previous values.
    if (Lines.isEmpty() || !ApplyKeyFrames(time)) {
        return;
    }
    const QSize frameSize(frame.Width(), frame.Height());
    if (!ScalesOnFrame(ReferenceSize, frameSize)) {
        DrawAtOwnSizes(frame, final, time);
        return;
    }
    // The record keeps the sizes of the reference frame (the editors show and store those): this
    // frame's sizes stand in for one draw, and only what the draw measured stays.
    const TMyTEXT_LAYER designed = State();
    ScaleTextSizes(State(), FrameScale(ReferenceSize, frameSize));
    DrawAtOwnSizes(frame, final, time);
    const TMyTEXT_LAYER drawn = State();
    // The restore must follow the draw, or the scaled sizes would stay in the record and be scaled
    // again on the next draw. Only the four measured fields are copied back.
    State() = designed;
    DrawnRect = drawn.DrawnRect;
    BlockWidth = drawn.BlockWidth;
    BlockHeight = drawn.BlockHeight;
    LineHeight = drawn.LineHeight;
}

void TTextLayer::DrawAtOwnSizes(TFastBMP& frame, bool final, int64_t time) {
    int fontSize = FontSize;
    int lineSpacing = LineSpacing;
    if (AutoSize) {
        // For example, a 1920-pixel-wide frame with AutoFontRatio 0.025 gives font size 48. The
        // line spacing follows the frame height in the same way.
        fontSize = static_cast<int>(RoundHalfEven(frame.Width() * AutoFontRatio));
        lineSpacing = static_cast<int>(RoundHalfEven(frame.Height() * AutoSpacingRatio));
    }
    // Set before dispatching because the scrolling mode reads it to work out how far the text has
    // moved.
    LastDrawTime = time;

    const QStringList lines = ShownLines(time);
    TTextEngine engine(FontFor(fontSize), CharSpacing, ScaleW, ScaleH);
    const TTextBlock block = MeasureTextBlock(engine, lines, lineSpacing, State());
    BlockWidth = block.Width;
    LineHeight = block.LineHeight;
    BlockHeight = block.Height();

    // Tiled wins over Scrolling when both are set.
    if (Tiled != 0) {
        DrawTiled(frame, engine, block, lines);
    } else if (Scrolling) {
        DrawScrolling(frame, final, engine, block, lines);
    } else {
        DrawPlain(frame, engine, block, lines);
    }
}

// The result always has as many entries as Lines, each expanded with the field values looked up at
// `time`.
QStringList TTextLayer::ShownLines(int64_t time) const {
    if (!FieldValues) {
        return Lines;
    }
    const TFieldLookup fields = FieldsAt(*FieldValues, time);
    QStringList shown;
    shown.reserve(Lines.size());
    for (const QString& line : Lines) {
        shown << ExpandTextFields(line, fields);
    }
    return shown;
}
