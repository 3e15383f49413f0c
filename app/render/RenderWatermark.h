// What the renderer draws and how it encodes: the project's layers, effects and output choices,
// the quick watermark flags on top, and the command line's output settings over the project's.
// Each conversion running at once draws with its own copy (a layer keeps drawing caches, so one
// layer must never be drawn by two threads). Main thread.
#pragma once

#include <optional>

#include <QByteArray>

#include "pipeline/WatermarkProject.h"
#include "render/RenderCommandLine.h"

class TRenderWatermark {
public:
    // Reads the project (if any) and checks everything the command asks for. False with `error`
    // set when the project is refused, names a picture that is missing, or a flag names a setting
    // or a picture that does not exist.
    bool Prepare(const TRenderCommand& command, QString* error);

    // A new copy of the watermark with the output choices, ready to draw; the caller owns it.
    TWatermarkProject NewCopy() const;

private:
    TRenderCommand command_;
    QByteArray projectJson_; // read once, parsed for every copy
};

// The quick flags as layers on top of `layers` (the picture first, the text above it).
void AddQuickLayers(TLayerList& layers, const TQuickWatermark& quick);
