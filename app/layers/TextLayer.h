// A text watermark: lines of Unicode text drawn onto a frame in one of three modes — placed
// (aligned, spaced, scaled, shadowed, outlined, bent along arcs, turned), scrolling inside a
// window, or tiled over the whole frame. X, Y, Opacity and Rotation follow the key frames.
//
// Owned by the layer list (created and changed by the text editor on the main thread). Draw runs
// on whichever thread draws the layers (editor, player or encoder) while nobody changes the layer;
// it changes only the frame it is given and the layer's own drawing state. Needs a
// QGuiApplication, as every use of Qt's fonts does.
#pragma once

#include <memory>

#include <QRect>
#include <QSize>
#include <QStringList>

#include "core/FastBmp.h"
#include "layers/KeyFrames.h"
#include "layers/TextBlock.h"
#include "layers/TextEngine.h"
#include "layers/TextFields.h"
#include "layers/TextFontCache.h"
#include "layers/TextLayerRecord.h"
#include "layers/TextLayerSprite.h"
#include "layers/TiledSquare.h"

class TTextLayer : public TKeyFramedLayer<TMyTEXT_LAYER> {
public:
    // A layer showing a copy of `lines`, its state record zero; the editor fills in its defaults.
    explicit TTextLayer(const QStringList& lines);

    // The text, one entry per line.
    QStringList Lines;
    // What the fields in Lines ("{recipient}", "{timecode}", ...) are filled in with when drawn;
    // none: they show as written. Set between draws, like every other part of the layer.
    std::shared_ptr<const TTextFieldValues> FieldValues;
    // Glyph outlines of the current font; rebuilt when the font, its size or style change.
    std::unique_ptr<TTextFontCache> FontCache;

    void Draw(TFastBMP& frame, bool final, int64_t time) override;

protected:
    void CopyFromLastKey(const TMyTEXT_LAYER& last) override;
    void InterpolateKeys(const TMyTEXT_LAYER& a, const TMyTEXT_LAYER& b,
                         const TKeyFramePosition& at) override;

private:
    // The placed mode's renderings, kept between frames (TextLayerSprite.h).
    TTextSprites sprites_;

    // The tiled mode's square of tiles, as far as any rotation about the frame centre can reach
    // (a square around the centre as wide as the frame's diagonal): rebuilt only when the text,
    // its style or the frame size change. It also keeps the turned tiles while the rotation stays
    // the same (TTurnedWatermarkCache: up to two frame-sized 24-bit bitmaps).
    struct TTiledRendering {
        bool Valid = false;
        TMyTEXT_LAYER Style;
        QStringList Lines;
        QSize FrameSize;
        TTiledSquare Square;
    };
    TTiledRendering tiled_;

    // Draws with the record's pixel sizes as they are.
    void DrawAtOwnSizes(TFastBMP& frame, bool final, int64_t time);
    // The font cache for this draw's font, size and style.
    TTextFontCache& FontFor(int pointSize);

    // Lines as this draw shows them: with their fields filled in for the picture at `time`.
    QStringList ShownLines(int64_t time) const;

    // The three modes; each gets the lines shown and the block measured for this draw.
    void DrawPlain(TFastBMP& frame, TTextEngine& engine, const TTextBlock& block, const QStringList& lines);
    // The placed lines' outlines with the anchor at `anchor`; lines far outside `clip` (when it is
    // not null) are left out.
    std::vector<TTextOutline> PlacedOutlines(TTextEngine& engine, const TTextBlock& block,
                                             const QStringList& lines, QPointF anchor, const QRect& clip);
    // The placed block's box on the frame (the arcs' box, or the block turned about its centre).
    TDrawnRect PlacedBox(const TTextEngine& engine, const TTextBlock& block, double x0, double y0) const;
    void DrawScrolling(TFastBMP& frame, bool final, TTextEngine& engine, const TTextBlock& block,
                       const QStringList& lines);
    void DrawTiled(TFastBMP& frame, TTextEngine& engine, const TTextBlock& block, const QStringList& lines);
    // Renders `part` of the tile (of `tileSize`) into `colour` and `mask`.
    void RenderTile(TTextEngine& engine, const TTextBlock& block, const QStringList& lines, QSize tileSize,
                    QRect part, TFastBMP& colour, TFastBMP& mask);
    void RenderTiledSquare(QSize frameSize, TTextEngine& engine, const TTextBlock& block,
                           const QStringList& lines);
};

// Gives every text layer of `layers` the values its fields are filled in with (nullptr: none).
void SetTextFieldValues(const TLayerList& layers, const std::shared_ptr<const TTextFieldValues>& values);
