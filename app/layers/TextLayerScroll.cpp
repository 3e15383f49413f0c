// The scrolling mode of a text layer: the lines move through a window (right to left, or bottom
// to top) at 1000 ÷ ScrollSpeed pixels per second from the first key frame, optionally followed by
// copies so the window never empties, with fading edges; the window is laid onto the frame. Only
// the part of the window on the frame is rendered, and only the lines and copies that reach it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "layers/Compositing.h"
#include "layers/Rounding.h"
#include "layers/TextFade.h"
#include "layers/TextLayer.h"
#include "layers/TextSurface.h"

namespace {

constexpr int kMargin = 5;

int Rounded(double value) {
    return static_cast<int>(RoundHalfEven(value));
}

// Where the lines of one scrolling draw go inside the window.
struct TScrollPlan {
    int Width = 0;
    int Height = 0;
    double Distance = 0; // pixels scrolled so far
    double StartX = 0;   // horizontal: the block's left edge before scrolling; vertical: its left edge
    double StartY = 0;   // horizontal: the first baseline; vertical: the first baseline before scrolling
};

// The positions along the scrolling axis at which one line is drawn: at `first` and, when
// looping, at copies `period` further on for as long as the last one lies before `limit`. Only
// positions beyond `gone` (not yet scrolled out) are kept; the ones already gone are skipped in
// one step, so a long video does not walk through every copy that ever passed.
std::vector<double> CopyPositions(double first, double period, bool loop, double limit, double gone) {
    std::vector<double> positions;
    loop = loop && period > 0;
    double position = first;
    if (loop && position <= gone) {
        const double passed = std::floor((gone - position) / period) + 1;
        const double allowed = std::max(0.0, std::ceil((limit - position) / period));
        position += std::min(passed, allowed) * period;
    }
    while (true) {
        if (position > gone) {
            positions.push_back(position);
        }
        if (!loop || !(position < limit)) {
            return positions;
        }
        position += period;
    }
}

} // namespace

void TTextLayer::DrawScrolling(TFastBMP& frame, bool final, TTextEngine& engine, const TTextBlock& block,
                               const QStringList& lines) {
    const double x0 = X / 100 * frame.Width();
    const double y0 = Y / 100 * frame.Height();
    const bool vertical = ScrollDirection == 1;
    const int E = block.LineHeight;
    const int pitch = block.Pitch();
    const int F = block.Width;
    const int n = block.LineCount;
    const int shadowRoom = Shadow ? std::abs(ShadowOffset) : 0;
    const int windowLength = Rounded(std::clamp(ScrollWindow, 1.0, 10000.0));
    const int descent = Rounded(E * 0.38);
    // A shadow thrown up or left needs its room on that side of the text.
    const int shadowLead = ShadowOffset < 1 ? shadowRoom : 0;

    TScrollPlan plan;
    const double firstKey = KeyFrames.empty() ? 0.0 : static_cast<double>(KeyFrames.front()->KeyTime);
    plan.Distance =
        (static_cast<double>(LastDrawTime) - firstKey) / 100000 / (std::max(1.0, ScrollSpeed) / 100);
    if (vertical) {
        plan.Width = Rounded(E * 0.1) + F + shadowRoom + 2 * kMargin;
        plan.Height = windowLength + shadowRoom + descent + 2 * kMargin;
        plan.StartX = kMargin + shadowLead;
        plan.StartY = plan.Height + E; // just below the window
    } else {
        plan.Width = windowLength + 2 * kMargin + shadowRoom;
        plan.Height = block.Height() + 2 * kMargin + shadowRoom + descent;
        plan.StartX = plan.Width; // just right of the window
        plan.StartY = E + kMargin + shadowLead;
    }

    // The window is laid at (left, top): only its part on the frame can show.
    const int left = Rounded(x0);
    const int top = Rounded(y0 - E - kMargin);
    const QRect whole(0, 0, std::max(1, plan.Width), std::max(1, plan.Height));
    const QRect part = whole & QRect(-left, -top, frame.Width(), frame.Height());
    DrawnRect = {Rounded(x0), Rounded(y0 - E), Rounded(x0 + plan.Width), Rounded(y0 - E + plan.Height)};
    if (part.isEmpty()) {
        TouchedArea = QRect();
        return;
    }
    TTextSurface surface(plan.Width, plan.Height, State(), part == whole ? QRect() : part);
    const QPointF shadowShift(ShadowOffset, ShadowOffset);
    // Glyphs stay within about a line height of their baseline and a block width of their start
    // (shadow and outline aside): lines and copies farther from the part are not drawn at all.
    const double reach = 2.0 * std::abs(E) + std::abs(ShadowOffset) + (Stroke ? StrokeWidth : 0) + 4;
    const auto nearAcross = [&](double baseline) {
        return baseline + reach >= part.top() && baseline - reach <= part.bottom();
    };
    const auto nearAlong = [&](double x) {
        return x + F + reach >= part.left() && x - reach <= part.right();
    };
    const auto paint = [&](int line, double x, double baseline, bool shadow) {
        if (!nearAcross(baseline) || !nearAlong(x)) {
            return;
        }
        const TTextOutline outline = engine.Outline(lines[line], {x, baseline});
        if (shadow) {
            surface.PaintShadow(outline.Translated(shadowShift));
        } else {
            surface.PaintText(outline);
        }
    };

    for (int i = 0; i < n; ++i) {
        for (const bool shadow : {true, false}) {
            if (shadow && !Shadow) {
                continue;
            }
            const int shadowReach = shadow ? ShadowOffset : 0;
            if (vertical) {
                // Copies of the whole block follow n pitches apart until the window is filled.
                const double lineStart = static_cast<double>(i) * pitch;
                const double limit = plan.Height - (n - 1) * pitch - block.Spacing - shadowReach + lineStart;
                const double gone = shadow ? 0.0 : static_cast<double>(Rounded(-0.38 * pitch));
                for (double y : CopyPositions(plan.StartY - plan.Distance + lineStart,
                                              static_cast<double>(n) * pitch, ScrollLoop, limit, gone)) {
                    paint(i, plan.StartX + block.Offsets[i], y, shadow);
                }
            } else {
                // Copies of the line follow one block width apart until the window is filled.
                const double baseline = plan.StartY + static_cast<double>(i) * pitch;
                if (!nearAcross(baseline)) {
                    continue;
                }
                for (double x : CopyPositions(plan.StartX + block.Offsets[i] - plan.Distance, F, ScrollLoop,
                                              plan.Width - F, -(F + shadowReach))) {
                    paint(i, x, baseline, shadow);
                }
            }
        }
    }
    if (!final) {
        surface.PaintDashedBorder();
    }

    TFastBMP colour, mask;
    surface.Finish(colour, mask);
    ApplyScrollFades(mask, vertical, FadeIn, FadeOut, vertical ? whole.height() : whole.width(),
                     vertical ? part.top() : part.left());
    TouchedArea = Composite(colour, mask, frame, Opacity, top + part.top(), left + part.left());
}
