// Drawing the layers apart from any frame, for a component that lays the drawing onto its
// pictures itself (in their own colour coding). The layers are drawn twice, onto black and onto
// white: for layers that only mix the frame towards their colours (DrawsOver), the drawing on
// black is their colour premultiplied by their coverage, and the difference between the two is
// the share of the frame that still shows. Window-free; any thread that may draw the layers.
#pragma once

#include <optional>
#include <vector>

#include <QRect>

#include "core/FastBmp.h"
#include "layers/Layer.h"

// Draws the visible `layers` at `time` into `canvas` (32-bit, every byte 0 on entry). Afterwards
// each pixel of the returned areas holds the layers' colours premultiplied by their coverage in
// B,G,R and the coverage in A (255 opaque); every other pixel is still 0. The areas lie on the
// 2-pixel grid, within the canvas, and never overlap. Nothing (and the canvas all 0 again) when
// the layers drew differently the second time.
std::optional<std::vector<QRect>> DrawLayersApart(const TLayerList& layers, TFastBMP& canvas, int64_t time);

// Whether every visible layer can be drawn apart (DrawsOver).
bool AllDrawOver(const TLayerList& layers);
// Whether every visible layer draws at `time` what it drew at `earlier` (DrawsAlike).
bool AllDrawAlike(const TLayerList& layers, int64_t earlier, int64_t time);
