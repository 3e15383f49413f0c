// The one symbol the media plugin exports; MediaLibrary resolves it by name.
#include "media/engine/Engine.h"

extern "C" __attribute__((visibility("default"))) TMediaEngine* LumetraMediaEngine() {
    return MediaEngineInstance();
}
