// The option builder's view of the media engine and the computer. Main thread.
#pragma once

#include <QThread>

#include "media/MediaEngine.h"
#include "output/OptionBuilder.h"

// The processor count, whether this FFmpeg build has libfaac, and the engine's default encoders.
// The engine must outlive the returned record.
inline TEncoderCapabilities CapabilitiesOf(const TMediaEngine& engine) {
    TEncoderCapabilities capabilities;
    capabilities.ProcessorCount = QThread::idealThreadCount();
    capabilities.HasLibfaac = engine.HasEncoder("libfaac");
    capabilities.DefaultEncoderFor = [&engine](const QString& fileName, TMediaKind kind) {
        return engine.DefaultEncoderFor(fileName, kind);
    };
    return capabilities;
}
