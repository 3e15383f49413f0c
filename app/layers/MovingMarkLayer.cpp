/*
 * Turns a layer's moving-mark preset into key frames. The layer is first drawn with its keys set
 * aside, near the frame's centre, to measure its box relative to its position. PlanMovingMark then
 * places that box plus a one-pixel margin. Each stop becomes a copy of the layer's state, moved so
 * the box lands on the stop. SetMarkPreset and PlanMovingMarks build on PlanLayerMark.
 */
#include "layers/MovingMarkLayer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "layers/ImageLayer.h"
#include "layers/Rounding.h"
#include "layers/TextLayer.h"

namespace {

// A pixel kept free around the mark: the layers round their positions to whole pixels.
constexpr int kMargin = 1;
// How often the layer is moved towards the centre while measuring a mark cut by the frame's edge.
constexpr int kMeasurePasses = 3;

// Where the mark's box lies relative to the layer's position, and how large it is.
struct TMarkBox {
    // E.g. a layer at (400, 300) whose touched area starts at (390, 295) gives (−10, −5).
    QPoint Offset; // box's top-left − the position's pixel
    QSize Size;
};

// Layers keep positions as percentages of the frame: pixel 960 on a 1920-wide frame is 50.0.
QPointF PercentOf(QPoint pixel, QSize frame) {
    return {pixel.x() * 100.0 / frame.width(), pixel.y() * 100.0 / frame.height()};
}

// Draws once at time 0 as final output and takes TouchedArea as the box; X and Y stay changed, so
// the caller restores the layer's state.
template <class Record> QRect DrawnAt(TKeyFramedLayer<Record>& layer, QPoint position, TFastBMP& canvas) {
    const QPointF percent = PercentOf(position, QSize(canvas.Width(), canvas.Height()));
    layer.X = percent.x();
    layer.Y = percent.y();
    const TDrawingHold drawing(layer.DrawingOwner, "measuring a moving mark");
    layer.TouchedArea = QRect();
    layer.Draw(canvas, true, 0);
    return layer.TouchedArea;
}

// The preset's percentage as a layer's opacity (0..255).
int MarkOpacity(const TMovingMarkPreset& preset) {
    // E.g. 50 % gives 127.5, rounded half to even to 128; percentages outside 0..100 are clamped
    // first.
    return static_cast<int>(RoundHalfEven(std::clamp(preset.Opacity, 0, 100) * 255 / 100.0));
}

bool TouchesEdge(const QRect& box, QSize frame) {
    return box.left() <= 0 || box.top() <= 0 || box.right() >= frame.width() - 1 ||
           box.bottom() >= frame.height() - 1;
}

// The box the layer draws, as it stands but without key frames at the mark's opacity: measured
// with the layer in the middle of the frame, and moved so that a box cut by an edge shows whole.
template <class Record>
std::optional<TMarkBox> MeasureMark(TKeyFramedLayer<Record>& layer, QSize frame, int opacity) {
    // The state record and key frames are saved first, since measuring overwrites X, Y and
    // Opacity; both are put back before either return.
    const Record own = layer.State();
    auto keys = std::exchange(layer.KeyFrames, {});
    layer.Opacity = opacity;
    TFastBMP canvas(frame.width(), frame.height());
    QPoint position(frame.width() / 2, frame.height() / 2);
    QRect box;
    for (int pass = 0; pass < kMeasurePasses; ++pass) {
        box = DrawnAt(layer, position, canvas);
        if (box.isEmpty() || !TouchesEdge(box, frame)) {
            break;
        }
        // Shifts the layer by the box centre's distance from the frame centre: a box centred at
        // (1000, 540) on 1920×1080 moves it 40 pixels left.
        position += QPoint(frame.width() / 2, frame.height() / 2) - box.center();
    }
    layer.KeyFrames = std::move(keys);
    static_cast<Record&>(layer) = own;
    if (box.isEmpty()) {
        return std::nullopt;
    }
    return TMarkBox{box.topLeft() - position, box.size()};
}

// Whether a box of `size` (with its margin) fits inside the frame somewhere off the centre third.
bool FitsBesideCentre(QSize size, QSize frame) {
    const int width = size.width() + 2 * kMargin;
    const int height = size.height() + 2 * kMargin;
    if (width > frame.width() || height > frame.height()) {
        return false;
    }
    // E.g. a 300×100 box on 1920×1080 becomes 302×102 with its margin; it fits the frame, and 102
    // ≤ 360 lets it sit above or below the centre third.
    return width <= frame.width() / 3 || height <= frame.height() / 3;
}

template <class Record>
TMarkPlanResult PlanKeys(TKeyFramedLayer<Record>& layer, const TMovingMarkPreset& preset, int64_t durationUs,
                         QSize frame, const QString& seed) {
    const int opacity = MarkOpacity(preset);
    // At least 1, so a preset of 0 % still measures the shape the layer draws when shown.
    const std::optional<TMarkBox> box = MeasureMark(layer, frame, std::max(opacity, 1));
    if (!box) {
        return TMarkPlanResult::Invisible;
    }
    if (!FitsBesideCentre(box->Size, frame)) {
        return TMarkPlanResult::TooLarge;
    }
    TMarkSettings settings;
    settings.Seed = seed;
    settings.DurationUs = durationUs;
    // Seconds below 1 are raised to 1, so the period is never zero; 20 gives 20'000'000 µs.
    settings.PeriodUs = int64_t{std::max(preset.Seconds, 1)} * 1'000'000;
    settings.Opacity = opacity;
    // Planned with the margin, so the margin also stays inside the frame and off the centre third.
    const QSize withMargin = box->Size + QSize(2 * kMargin, 2 * kMargin);
    std::vector<std::unique_ptr<Record>> keys;
    for (const TMarkStop& stop : PlanMovingMark(settings, withMargin, frame)) {
        auto key = std::make_unique<Record>(layer.State());
        // The stop is the margin box's top-left; adding the margin and subtracting Offset gives
        // the layer position. E.g. stop (100, 50) with Offset (−10, −5) gives (111, 56).
        const QPointF percent = PercentOf(stop.Position + QPoint(kMargin, kMargin) - box->Offset, frame);
        key->X = percent.x();
        key->Y = percent.y();
        key->Opacity = stop.Opacity;
        key->KeyTime = stop.TimeUs;
        keys.push_back(std::move(key));
    }
    layer.KeyFrames = std::move(keys);
    // Repointed at the last new key, since the assignment above destroyed the previous keys.
    layer.LastKeyFrame = layer.KeyFrames.empty() ? nullptr : layer.KeyFrames.back().get();
    return TMarkPlanResult::Planned;
}

} // namespace

TMarkPlanResult PlanLayerMark(TLayer& layer, int64_t durationUs, QSize frameSize, const QString& seed) {
    const TMovingMarkPreset& preset = layer.MovingMark;
    if (!preset.On) {
        return TMarkPlanResult::NotMarked;
    }
    if (durationUs <= 0 || frameSize.isEmpty()) {
        return TMarkPlanResult::UnknownLength;
    }
    // An empty seed falls back to the preset's own, so PlanMovingMarks may pass an empty recipient
    // id.
    const QString& places = seed.isEmpty() ? preset.Seed : seed;
    if (auto* text = dynamic_cast<TTextLayer*>(&layer)) {
        return PlanKeys(*text, preset, durationUs, frameSize, places);
    }
    if (auto* image = dynamic_cast<TImageLayer*>(&layer)) {
        return PlanKeys(*image, preset, durationUs, frameSize, places);
    }
    return TMarkPlanResult::NotMarked;
}

TMarkPlanResult SetMarkPreset(TLayer& layer, const TMovingMarkPreset& preset, int64_t durationUs,
                              QSize frameSize) {
    auto* text = dynamic_cast<TTextLayer*>(&layer);
    auto* image = dynamic_cast<TImageLayer*>(&layer);
    if (text == nullptr && image == nullptr) {
        return TMarkPlanResult::NotMarked;
    }
    // Set before planning because PlanLayerMark reads the preset from the layer; every failed plan
    // leaves the key frames as they were, so restoring the preset undoes everything.
    const TMovingMarkPreset before = layer.MovingMark;
    layer.MovingMark = preset;
    if (preset.On) {
        const TMarkPlanResult result = PlanLayerMark(layer, durationUs, frameSize);
        if (result != TMarkPlanResult::Planned) {
            layer.MovingMark = before;
        }
        return result;
    }
    // Only a mark that was on has keys to clear; turning off a preset that was already off just
    // stores it and is still Planned.
    if (before.On) {
        const int opacity = MarkOpacity(preset);
        const auto unplan = [opacity](auto& marked) {
            marked.KeyFrames.clear();
            marked.LastKeyFrame = nullptr;
            marked.Opacity = opacity;
        };
        text != nullptr ? unplan(*text) : unplan(*image);
    }
    return TMarkPlanResult::Planned;
}

bool PlanMovingMarks(const TLayerList& layers, const QString& recipientId, int64_t durationUs,
                     QSize frameSize) {
    bool all = true;
    for (const TLayerPtr& layer : layers) {
        if (layer->MovingMark.On) {
            // The call comes before && so every marked layer is planned even after one fails.
            all =
                PlanLayerMark(*layer, durationUs, frameSize, recipientId) == TMarkPlanResult::Planned && all;
        }
    }
    return all;
}

QString MarkPlanMessage(TMarkPlanResult result) {
    switch (result) {
    case TMarkPlanResult::Planned:
        return QString();
    case TMarkPlanResult::NotMarked:
        return QStringLiteral("Only text and picture watermarks can move around.");
    case TMarkPlanResult::UnknownLength:
        return QStringLiteral("The length or the picture size of this video is not known, so the "
                              "watermark's places cannot be planned.");
    case TMarkPlanResult::Invisible:
        return QStringLiteral("This watermark shows nothing on this video, so it cannot move around.");
    case TMarkPlanResult::TooLarge:
        return QStringLiteral("This watermark is too large to move around the centre of the picture. "
                              "Make it smaller, or switch tiling off.");
    }
    return QString();
}
