// Fitting a line of text into a fixed width by narrowing its font: the boxes of the windows were
// sized for their texts in a narrower face than the one installed here, and a text that was
// already made short enough (the list's paths, captions, button labels) should neither be cut nor
// spill out. Needs a QGuiApplication for fonts; main thread.
#pragma once

#include <QFont>
#include <QString>

// The face every text painted into our artwork uses, at `pixelSize` pixels.
QFont ArtworkFont(int pixelSize, bool bold = false);

// `font` when `text` fits into `width` pixels; otherwise `font` horizontally condensed (same height
// and baseline) just enough for it to fit, but never below half its width.
QFont NarrowedToFit(const QFont& font, const QString& text, int width);
