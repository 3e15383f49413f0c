// Whether a mouse position touches a shape watermark: within 5 pixels of its outline as drawn.
// Reads the layer's current state; call on the thread that owns the layer (the editor's).
#pragma once

#include "layers/SignLayer.h"

// True when (x, y), in frame pixels, lies within 5 pixels of the shape's outline: the segments
// between consecutive points of a line (and back to the first when it is closed), of its curve,
// or of the turned rectangle or ellipse.
bool HitTestSign(const TSignLayer& layer, double x, double y);
