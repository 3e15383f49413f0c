// A copy of a watermark (its layers and effect values) that shares nothing with the original: no
// layer, picture, drawing cache or key frame. A conversion draws such a copy on its encoder's
// thread while the original stays free to be edited, and conversions running side by side each
// draw their own (a layer keeps drawing caches, so one layer is never drawn by two threads).
//
// The copy is made through the project format, as if the watermark were saved and opened again,
// so every field a project keeps is copied and nothing is missed when a layer gains a field.
// Main thread (the copied picture layers decode their pictures).
#pragma once

#include <optional>

#include <QString>

#include "pipeline/WatermarkProject.h"

// The copy of `layers` and `effects`, with the design-time output choices; empty with `error` set
// when the layers cannot be copied. A still picture is taken from its layer as it is shown, also
// when its file has changed or gone since it was loaded; an animation is read again from its
// file (its frames are decoded as it plays), or keeps its current frame when the file has gone.
std::optional<TWatermarkProject> CopyWatermark(const TLayerList& layers, const TEffectSettings& effects,
                                               QString* error);
