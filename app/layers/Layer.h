// The watermark layer: one object that draws itself onto a frame for a moment of the video.
//
// Every layer of a project lives in one TLayerList, newest at index 0, owned by the main window's
// state. Layers are changed only on the main thread while neither the preview nor a conversion
// runs; DrawLayers may then read them from the player's or the encoder's thread without a lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QRect>
#include <QSize>

#include "core/FastBmp.h"
#include "core/ThreadCheck.h"
#include "layers/MovingMark.h"

enum TLayerKind : int32_t {
    lkText = 0,  // TTextLayer
    lkImage = 1, // TImageLayer
    lkShape = 2, // TSignLayer
};

class TLayer {
public:
    const int32_t Kind;
    bool Visible = true;
    int64_t LastDrawTime = 0; // microseconds; the text kind records its latest draw here
    // The frame size the layer was designed on: on frames of other sizes its pixel sizes scale
    // with the frame (layers/ReferenceFrame.h). Empty for a layer that keeps its pixel sizes on
    // every frame (one made before layers knew their frame, or made without a frame).
    QSize ReferenceSize;
    // The moving mark's preset; while on, the key frames are the ones planned from it
    // (layers/MovingMarkLayer.h).
    TMovingMarkPreset MovingMark;
    // Written by each draw: the rectangle of the frame it may have changed (empty when it drew
    // nothing). Every pixel outside it is left exactly as it was.
    QRect TouchedArea;
    // Drawing fills the layer's caches and TouchedArea, so DrawLayers takes this for each draw:
    // one drawing thread at a time (checked in test and debug builds).
    [[no_unique_address]] TDrawingOwner DrawingOwner;

    TLayer(const TLayer&) = delete;
    TLayer& operator=(const TLayer&) = delete;

    // Draws onto `frame` (24- or 32-bit, the video's size) for `time` microseconds from the start
    // of the video. `final` is false in the editors' previews, which may then show edit aids.
    virtual void Draw(TFastBMP& frame, bool final, int64_t time);
    // Appends a copy of the layer's state record, stamped with its KeyTime, to its key frames.
    virtual void AddKeyFrame();
    // Frees the layer with everything it owns. The only way a layer is disposed of.
    virtual void FreeLayer();

protected:
    explicit TLayer(int32_t kind) : Kind(kind) {}
    virtual ~TLayer() = default;
};

// Owning pointer that disposes of its layer through FreeLayer.
struct TLayerFreer {
    void operator()(TLayer* layer) const {
        // A layer freed while another thread draws it would go from under that thread.
        { const TDrawingHold freeing(layer->DrawingOwner, "freeing a layer"); }
        layer->FreeLayer();
    }
};
using TLayerPtr = std::unique_ptr<TLayer, TLayerFreer>;

// All layers of the project, newest (top-most) at index 0.
using TLayerList = std::vector<TLayerPtr>;

// Puts a new layer on top: index 0 of the list.
void InsertNewLayer(TLayerList& layers, TLayerPtr layer);

// Draws every visible layer from the last index down to 0, so the newest ends on top. Nothing
// else: no clearing and no effect pass. Runs on the caller's thread. With `touched`, the areas the
// layers may have changed are appended to it (a converter then needs to take back only those).
void DrawLayers(const TLayerList& layers, TFastBMP& frame, bool final, int64_t time,
                std::vector<QRect>* touched = nullptr);
