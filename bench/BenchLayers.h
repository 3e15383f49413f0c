// Watermarks the benchmarks draw, so that they measure the same layer. Main thread; the caller owns
// the returned layer.
#pragma once

#include <memory>

#include "layers/TextLayer.h"

// Two lines in the text editor's defaults at 36 points, red, with a shadow.
inline std::unique_ptr<TTextLayer> TwoLineTextLayer() {
    auto layer = std::make_unique<TTextLayer>(QStringList{"Lumetra watermark", "(c) 2024 Norvane"});
    layer->X = 30;
    layer->Y = 40;
    layer->TextColor = qRgb(255, 0, 0);
    layer->FontName = "DejaVu Sans";
    layer->FontSize = 36;
    layer->LineSpacing = 10;
    layer->Opacity = 200;
    layer->ScaleW = layer->ScaleH = 100;
    layer->Shadow = true;
    layer->ShadowOffset = 2;
    layer->AlignLeft = true;
    return layer;
}
