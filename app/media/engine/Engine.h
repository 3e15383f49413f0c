// The engine object the plugin hands out: the factory of decoders, encoders and PCM sources, and
// questions about this FFmpeg build.
#pragma once

#include "media/MediaEngine.h"

// The one engine of the process; lives until the process ends. Thread-safe.
TMediaEngine* MediaEngineInstance();
