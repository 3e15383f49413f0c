// Watermarks the benchmarks draw, so that they measure the same layer. Main thread; the caller owns
// the returned layer.
#pragma once

#include <memory>

#include "editors/TextEditorLogic.h"
#include "layers/TextLayer.h"

// Two lines made as the text editor makes them, at 36 points, red, with a shadow; placed and
// faded by hand so every run draws the same.
inline std::unique_ptr<TTextLayer> TwoLineTextLayer() {
    TTextStyleValues style;
    style.FontName = "DejaVu Sans";
    style.FontSizeText = "36";
    style.TextColor = qRgb(255, 0, 0);
    QRandomGenerator random(1);
    auto layer = NewTextLayer({"Lumetra watermark", "(c) 2024 Norvane"}, style, random);
    layer->X = 30;
    layer->Y = 40;
    layer->Opacity = 200;
    layer->Shadow = true;
    return layer;
}
