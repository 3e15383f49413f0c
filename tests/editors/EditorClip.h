// The clip the text editor's window tests open: two seconds at 10 pictures a second, 426 × 240.
#pragma once

#include <QString>

#include "GeneratedMedia.h"

inline QString EditorClip() {
    return GeneratedMedia(
        QStringLiteral("lumetra-editor-clips-" LUMETRA_FIXTURE_TAG), QStringLiteral("bars.mp4"),
        {"-f", "lavfi", "-i", "testsrc=size=426x240:rate=10:duration=2", "-c:v", "mpeg4", "-q:v", "2"});
}
