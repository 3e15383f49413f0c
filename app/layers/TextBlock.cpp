/*
 * Measures each line with the text engine and takes the widest as the block's width. A second pass
 * then turns each line's width into its left offset for the alignment, because the offsets need
 * the final width.
 */
#include "layers/TextBlock.h"

#include <algorithm>

namespace {

int AlignmentOffset(const TMyTEXT_LAYER& style, int blockWidth, int lineWidth) {
    if (lineWidth >= blockWidth || style.AlignLeft) {
        return 0;
    }
    if (style.AlignCenter) {
        return (blockWidth - lineWidth) / 2;
    }
    return style.AlignRight ? blockWidth - lineWidth : 0;
}

} // namespace

TTextBlock MeasureTextBlock(TTextEngine& engine, const QStringList& lines, int lineSpacing,
                            const TMyTEXT_LAYER& style) {
    TTextBlock block;
    block.LineCount = static_cast<int>(lines.size());
    block.Spacing = lineSpacing;
    // An empty first line still has the height of the font.
    block.LineHeight = engine.Height(lines.front().isEmpty() ? QStringLiteral(" ") : lines.front());
    std::vector<int> widths;
    for (const QString& line : lines) {
        widths.push_back(engine.Width(line));
        block.Width = std::max(block.Width, widths.back());
    }
    for (int width : widths) {
        block.Offsets.push_back(AlignmentOffset(style, block.Width, width));
    }
    return block;
}
