// Resizing in the option builder: black bars that keep the picture's proportions, then the scale
// to the chosen size.
#include "layers/Rounding.h"
#include "output/FloatText.h"
#include "output/OptionSteps.h"

namespace {

// Half the difference between the padded length and the picture's, rounded down to an even
// number so the padded picture keeps even sides; no bar when the picture already fills it.
int EvenBar(int64_t paddedLength, int pictureLength) {
    const int bar = static_cast<int>((paddedLength - pictureLength) / 2);
    return bar > 0 ? bar & ~1 : 0;
}

} // namespace

void AddPadForSize(TOptionWork& w) {
    const int sourceWidth = w.source.Width;
    const int sourceHeight = w.source.Height;
    if (!FrameSizeChosen(w.choices) || w.width <= 0 || w.height <= 0 || sourceWidth <= 0 ||
        sourceHeight <= 0) {
        return;
    }
    const double sourceAspect = static_cast<double>(sourceWidth) / sourceHeight;
    const double targetAspect = static_cast<double>(w.width) / w.height;
    w.aspect = FloatText(targetAspect);
    bool barsLeftRight = false;
    if (sourceWidth > sourceHeight) {
        barsLeftRight = RoundHalfEven(w.width / sourceAspect) > w.height;
    } else {
        barsLeftRight = !(RoundHalfEven(w.height * sourceAspect) > w.width);
    }
    int left = 0;
    int top = 0;
    if (barsLeftRight) {
        left = EvenBar(RoundHalfEven(targetAspect * sourceHeight), sourceWidth);
    } else {
        top = EvenBar(RoundHalfEven(sourceWidth / targetAspect), sourceHeight);
    }
    if (left > 0 || top > 0) {
        w.filters << QString("pad=%1:%2:%3:%4:black")
                         .arg(sourceWidth + 2 * left)
                         .arg(sourceHeight + 2 * top)
                         .arg(left)
                         .arg(top);
    }
    w.size = QString::number(w.width) + "x" + QString::number(w.height);
}

void AddAspectAndScale(TOptionWork& w) {
    if (!w.aspect.isEmpty()) {
        w.Add("-aspect " + w.aspect);
    }
    if (!w.size.isEmpty()) {
        QString scale = w.size;
        scale.replace(scale.indexOf('x'), 1, ':');
        w.filters << "scale=" + scale;
    }
}

void AddFilters(TOptionWork& w) {
    if (!w.filters.isEmpty()) {
        w.Add("-vf \"" + w.filters.join(',') + "\"");
    }
}
