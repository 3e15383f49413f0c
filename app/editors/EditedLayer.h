// What the editor frame reads and writes of any layer kind: the position, opacity and rotation of
// the layer and of each of its key frames, the key frames' times, the key under the playhead,
// where the layer was last drawn and whether it is tiled. A view over a layer of the list; it
// owns nothing and lives no longer than the layer. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "layers/Layer.h"
#include "layers/PointRotation.h"

// The values the frame's common controls show and edit.
struct TFrameValues {
    double X = 0;
    double Y = 0;
    int Opacity = 0;
    int64_t Rotation = 0;
    int RotationAngle = 0;

    bool operator==(const TFrameValues&) const = default;
};

class TEditedLayer {
public:
    virtual ~TEditedLayer() = default;

    virtual TLayer& Layer() = 0;
    virtual TFrameValues Values() const = 0;
    virtual void SetValues(const TFrameValues& values) = 0;

    virtual int KeyCount() const = 0;
    virtual int64_t KeyTime(int key) const = 0;
    virtual void SetKeyTime(int key, int64_t timeUs) = 0;
    virtual TFrameValues KeyValues(int key) const = 0;
    virtual void SetKeyValues(int key, const TFrameValues& values) = 0;
    // Keys in ascending time; equal times keep no defined order.
    virtual void SortKeys() = 0;
    virtual void DeleteKey(int key) = 0;
    // Stamps the layer's own record with `timeUs` and appends a key copied from it.
    virtual void AddKeyAt(int64_t timeUs) = 0;
    // The key under the playhead, −1 for none.
    virtual int SelectedKey() const = 0;
    virtual void SetSelectedKey(int key) = 0;

    // The frame rectangle of the last draw; none for kinds the frame does not move on the display.
    virtual std::optional<TDrawnRect> DrawnRect() const = 0;
    virtual bool Tiled() const = 0;
};

// A view of `layer`, owned by the caller; nullptr for a layer without key frames.
std::unique_ptr<TEditedLayer> EditLayer(TLayer& layer);
