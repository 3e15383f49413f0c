// Rectangles of a picture grown to a grid and merged until none overlaps another, so that work
// done once per pixel of each (drawing apart, laying on) never visits a pixel twice. Header-only:
// the media plugin and the layers both use it.
#pragma once

#include <algorithm>
#include <vector>

#include <QRect>

// `areas` clipped to `bounds`, grown outwards to multiples of `grid` (clipped again), and merged:
// any two that overlap become their bounding rectangle, until no two overlap. Empty ones go.
inline std::vector<QRect> MergedAreas(const std::vector<QRect>& areas, QRect bounds, int grid) {
    std::vector<QRect> merged;
    for (QRect area : areas) {
        area = area.intersected(bounds);
        if (area.isEmpty()) {
            continue;
        }
        const int left = area.left() / grid * grid;
        const int top = area.top() / grid * grid;
        const int right = (area.right() + grid) / grid * grid;
        const int bottom = (area.bottom() + grid) / grid * grid;
        merged.push_back(QRect(left, top, right - left, bottom - top).intersected(bounds));
    }
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t a = 0; a < merged.size() && !joined; ++a) {
            for (size_t b = a + 1; b < merged.size(); ++b) {
                if (merged[a].intersects(merged[b])) {
                    merged[a] = merged[a].united(merged[b]);
                    merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(b));
                    joined = true;
                    break;
                }
            }
        }
    }
    return merged;
}
