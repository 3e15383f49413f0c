/*
 * Adapts the three key-framed layer kinds to TEditedLayer through one template over their record
 * type. EditLayer picks the record type from the layer's Kind, and TryEdit confirms it with
 * dynamic_cast. The adapter then reads and writes the layer's own record (State()) and its
 * key-frame records through their shared fields X, Y, Opacity, Rotation and RotationAngle.
 */
#include "editors/EditedLayer.h"

#include <algorithm>

#include "layers/ImageLayer.h"
#include "layers/SignLayer.h"
#include "layers/TextLayer.h"

namespace {

template <class Record> TFrameValues ValuesOf(const Record& record) {
    // Opacity becomes an int for the frame; WriteValues converts it back to the record's own type.
    return {record.X, record.Y, static_cast<int>(record.Opacity), record.Rotation, record.RotationAngle};
}

template <class Record> void WriteValues(Record& record, const TFrameValues& values) {
    record.X = values.X;
    record.Y = values.Y;
    record.Opacity = static_cast<decltype(record.Opacity)>(values.Opacity);
    record.Rotation = values.Rotation;
    record.RotationAngle = values.RotationAngle;
}

template <class Record> class TEditedRecordLayer final : public TEditedLayer {
public:
    explicit TEditedRecordLayer(TKeyFramedLayer<Record>& layer) : layer_(layer) {}

    TLayer& Layer() override { return layer_; }
    TFrameValues Values() const override { return ValuesOf(layer_.State()); }
    void SetValues(const TFrameValues& values) override { WriteValues(layer_.State(), values); }

    int KeyCount() const override { return static_cast<int>(layer_.KeyFrames.size()); }
    // Key indices are not checked, so callers must pass 0 … KeyCount() − 1.
    int64_t KeyTime(int key) const override { return layer_.KeyFrames[key]->KeyTime; }
    void SetKeyTime(int key, int64_t timeUs) override { layer_.KeyFrames[key]->KeyTime = timeUs; }
    TFrameValues KeyValues(int key) const override { return ValuesOf(*layer_.KeyFrames[key]); }
    void SetKeyValues(int key, const TFrameValues& values) override {
        WriteValues(*layer_.KeyFrames[key], values);
    }
    void SortKeys() override {
        // stable_sort keeps keys of equal time in their current order.
        std::stable_sort(layer_.KeyFrames.begin(), layer_.KeyFrames.end(),
                         [](const auto& a, const auto& b) { return a->KeyTime < b->KeyTime; });
    }
    void DeleteKey(int key) override {
        // LastKeyFrame points into the key list, so it is cleared first to keep it from referring
        // to the erased key.
        if (layer_.LastKeyFrame == layer_.KeyFrames[key].get()) {
            layer_.LastKeyFrame = nullptr;
        }
        layer_.KeyFrames.erase(layer_.KeyFrames.begin() + key);
    }
    void AddKeyAt(int64_t timeUs) override {
        layer_.KeyTime = timeUs;
        layer_.AddKeyFrame();
    }
    int SelectedKey() const override { return layer_.SelectedKey; }
    void SetSelectedKey(int key) override { layer_.SelectedKey = key; }

    std::optional<TDrawnRect> DrawnRect() const override {
        // Decided at compile time: a layer type without a DrawnRect member (or a Tiled member
        // below) compiles only the fallback.
        if constexpr (requires { layer_.DrawnRect; }) {
            return layer_.DrawnRect;
        }
        return std::nullopt;
    }
    bool Tiled() const override {
        if constexpr (requires { layer_.Tiled; }) {
            return layer_.Tiled != 0;
        }
        return false;
    }

private:
    TKeyFramedLayer<Record>& layer_;
};

template <class Record> std::unique_ptr<TEditedLayer> TryEdit(TLayer& layer) {
    // A layer whose Kind does not match its actual type gives nullptr instead of a wrong cast.
    if (auto* framed = dynamic_cast<TKeyFramedLayer<Record>*>(&layer)) {
        return std::make_unique<TEditedRecordLayer<Record>>(*framed);
    }
    return nullptr;
}

} // namespace

std::unique_ptr<TEditedLayer> EditLayer(TLayer& layer) {
    switch (layer.Kind) {
    case lkText:
        return TryEdit<TMyTEXT_LAYER>(layer);
    case lkImage:
        return TryEdit<TMyIMAGE_LAYER>(layer);
    case lkShape:
        return TryEdit<TMySign_LAYER>(layer);
    default:
        return nullptr;
    }
}
