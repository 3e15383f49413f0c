// The frame delay a GIF file states, read from its first graphic control block.
//
// Picture decoders replace very short GIF delays (0 or 1 hundredths) with their own default, so
// the animation timing reads the stored value itself. Safe on any thread for a device that
// thread owns.
#pragma once

#include <QIODevice>

// The delay of the file's first frame in hundredths of a second, as stored. 0 when the device
// holds no GIF, the first frame has no delay, or the file ends early. Reads from the device's
// current position.
int FirstGifFrameDelay(QIODevice& device);
