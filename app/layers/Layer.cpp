/*
 * Gives the base layer do-nothing draw and key-frame hooks and lets FreeLayer delete the object.
 * DrawLayers walks the list from its end, so index 0 paints last, and collects each drawn layer's
 * TouchedArea.
 */
#include "layers/Layer.h"

void TLayer::Draw(TFastBMP&, bool, int64_t) {}

void TLayer::AddKeyFrame() {}

void TLayer::FreeLayer() {
    delete this;
}

void InsertNewLayer(TLayerList& layers, TLayerPtr layer) {
    layers.insert(layers.begin(), std::move(layer));
}

void DrawLayers(const TLayerList& layers, TFastBMP& frame, bool final, int64_t time,
                std::vector<QRect>* touched) {
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (!(*layer)->Visible) {
            continue;
        }
        // The hold covers both the reset and the draw, so only one thread fills TouchedArea at a
        // time.
        const TDrawingHold drawing((*layer)->DrawingOwner, "DrawLayers");
        (*layer)->TouchedArea = QRect();
        (*layer)->Draw(frame, final, time);
        if (touched && !(*layer)->TouchedArea.isEmpty()) {
            touched->push_back((*layer)->TouchedArea);
        }
    }
}
