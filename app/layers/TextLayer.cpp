#include "layers/TextLayer.h"

#include "layers/Rounding.h"

TTextLayer::TTextLayer(const QStringList& lines) : TKeyFramedLayer(lkText), Lines(lines) {}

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

TTextFontCache& TTextLayer::FontFor(int pointSize) {
    const int style = (Bold ? tfsBold : 0) | (Italic ? tfsItalic : 0);
    if (!FontCache || !FontCache->IsFor(FontName, pointSize, style)) {
        FontCache = std::make_unique<TTextFontCache>(FontName, pointSize, style);
    }
    FontCache->Trim();
    return *FontCache;
}

void TTextLayer::Draw(TFastBMP& frame, bool final, int64_t time) {
    if (Lines.isEmpty() || !ApplyKeyFrames(time)) {
        return;
    }
    int fontSize = FontSize;
    int lineSpacing = LineSpacing;
    if (AutoSize) {
        fontSize = static_cast<int>(RoundHalfEven(frame.Width() * AutoFontRatio));
        lineSpacing = static_cast<int>(RoundHalfEven(frame.Height() * AutoSpacingRatio));
    }
    LastDrawTime = time;

    TTextEngine engine(FontFor(fontSize), CharSpacing, ScaleW, ScaleH);
    const TTextBlock block = MeasureTextBlock(engine, Lines, lineSpacing, State());
    BlockWidth = block.Width;
    LineHeight = block.LineHeight;
    BlockHeight = block.Height();

    if (Tiled != 0) {
        DrawTiled(frame, engine, block);
    } else if (Scrolling) {
        DrawScrolling(frame, final, engine, block);
    } else {
        DrawPlain(frame, engine, block);
    }
}
