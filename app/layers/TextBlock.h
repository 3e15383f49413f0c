// The measured block of a text layer's lines: the first line's height, the widest line, the line
// pitch and where each line starts for its alignment. Plain value type.
#pragma once

#include <vector>

#include <QStringList>

#include "layers/TextEngine.h"
#include "layers/TextLayerRecord.h"

struct TTextBlock {
    int LineCount = 0;
    int LineHeight = 0;       // height of the first line (of a single space when it is empty)
    int Width = 0;            // the widest line
    int Spacing = 0;          // extra pixels between lines
    std::vector<int> Offsets; // each line's start from the block's left edge

    int Pitch() const { return LineHeight + Spacing; }
    int Height() const { return LineCount * LineHeight + (LineCount - 1) * Spacing; }
};

// Measures `lines` (at least one) with the engine's spacing and scale, aligned as `style` says.
TTextBlock MeasureTextBlock(TTextEngine& engine, const QStringList& lines, int lineSpacing,
                            const TMyTEXT_LAYER& style);
