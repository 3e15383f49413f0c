/*
 * Separates the layers from any frame by drawing them twice. The first draw goes onto the zeroed
 * (black) canvas; its touched areas are merged and copied aside, then refilled with white for the
 * second draw. Combine turns each pair of drawings into premultiplied colour plus coverage. If the
 * second pass touched anything outside the first pass's areas, the canvas is zeroed and nothing is
 * returned.
 */
#include "layers/LayersApart.h"

#include <algorithm>
#include <cstring>

#include "core/MergedAreas.h"
#include "layers/LayerLook.h"

namespace {

// Steps four bytes per pixel, so the canvas must be 32-bit.
void FillArea(TFastBMP& canvas, QRect area, uint8_t colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uint8_t* pixel = canvas.Pixel(area.left(), y);
        for (int x = 0; x < area.width(); ++x, pixel += 4) {
            pixel[0] = pixel[1] = pixel[2] = colour;
            pixel[3] = 0;
        }
    }
}

// The B,G,R bytes of `area`, row after row.
std::vector<uint8_t> CopyOf(const TFastBMP& canvas, QRect area) {
    std::vector<uint8_t> bytes(static_cast<size_t>(area.width()) * area.height() * 4);
    uint8_t* row = bytes.data();
    for (int y = area.top(); y <= area.bottom(); ++y, row += area.width() * 4) {
        std::memcpy(row, canvas.Pixel(area.left(), y), static_cast<size_t>(area.width()) * 4);
    }
    return bytes;
}

// True when each touched rectangle, clipped to the canvas, lies wholly inside a single area; one
// straddling two areas fails even if their union covers it.
bool Inside(const std::vector<QRect>& touched, const std::vector<QRect>& areas, QRect bounds) {
    return std::all_of(touched.begin(), touched.end(), [&](const QRect& rect) {
        const QRect shown = rect.intersected(bounds);
        return shown.isEmpty() || std::any_of(areas.begin(), areas.end(),
                                              [&](const QRect& area) { return area.contains(shown); });
    });
}

// Each pixel of `area`: on black `onBlack`, on white the canvas; becomes premultiplied colour and
// coverage.
void Combine(TFastBMP& canvas, QRect area, const std::vector<uint8_t>& onBlack) {
    const uint8_t* black = onBlack.data();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uint8_t* pixel = canvas.Pixel(area.left(), y);
        for (int x = 0; x < area.width(); ++x, pixel += 4, black += 4) {
            int shows = 0; // what shows of the frame, summed over the three channels
            for (int c = 0; c < 3; ++c) {
                // Clamped at 0, so a pixel darker on white than on black counts as full coverage
                // instead of going negative.
                shows += std::max(0, pixel[c] - black[c]);
                pixel[c] = black[c];
            }
            // Rounded mean of the three differences: black 64 and white 191 on each channel give
            // shows 381, (381 + 1) / 3 = 127, so A = 128; no difference gives A = 255.
            pixel[3] = static_cast<uint8_t>(255 - (shows + 1) / 3);
        }
    }
}

} // namespace

bool AllDrawOver(const TLayerList& layers) {
    return std::all_of(layers.begin(), layers.end(),
                       [](const TLayerPtr& layer) { return !layer->Visible || DrawsOver(*layer); });
}

bool AllDrawAlike(const TLayerList& layers, int64_t earlier, int64_t time) {
    return std::all_of(layers.begin(), layers.end(), [&](const TLayerPtr& layer) {
        return !layer->Visible || DrawsAlike(*layer, earlier, time);
    });
}

std::optional<std::vector<QRect>> DrawLayersApart(const TLayerList& layers, TFastBMP& canvas, int64_t time) {
    const QRect bounds(0, 0, canvas.Width(), canvas.Height());
    std::vector<QRect> touched;
    DrawLayers(layers, canvas, true, time, &touched);
    // Merged into non-overlapping areas on the 2-pixel grid, so each pixel is copied, whitened and
    // combined once.
    const std::vector<QRect> areas = MergedAreas(touched, bounds, 2);
    std::vector<std::vector<uint8_t>> onBlack;
    for (const QRect& area : areas) {
        onBlack.push_back(CopyOf(canvas, area));
        FillArea(canvas, area, 255);
    }
    std::vector<QRect> again;
    DrawLayers(layers, canvas, true, time, &again);
    // Pixels drawn outside the areas would hold only the white pass, never combined, so the canvas
    // goes back to all zero.
    if (!Inside(again, areas, bounds)) {
        canvas.Fill(0);
        return std::nullopt;
    }
    for (size_t i = 0; i < areas.size(); ++i) {
        Combine(canvas, areas[i], onBlack[i]);
    }
    return areas;
}
