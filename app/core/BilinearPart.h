// Part of a bilinear resize: the pixels a whole resize would have in one rectangle of its result,
// without making the whole (a picture scaled far past the frame needs only its part on the frame).
// Pure function on bitmaps the caller owns.
#pragma once

#include <QPoint>
#include <QSize>

#include "core/FastBmp.h"

// The part of ResizeBilinear of `source` to `size` whose top-left is `partOrigin`, into `target`
// at target's current size. Both bitmaps must have the same bytes per pixel.
void ResizeBilinearPart(const TFastBMP& source, QSize size, QPoint partOrigin, TFastBMP& target);
