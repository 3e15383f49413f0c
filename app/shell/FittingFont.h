// Fitting a line of text into a fixed width by narrowing its font, so that a text that was
// already shortened to fit (the list's paths) is not cut a second time when the installed face is
// wider than the one the width was chosen for. Needs a QGuiApplication for fonts; main thread.
#pragma once

#include <QFont>
#include <QString>

// `font` when `text` fits into `width` pixels; otherwise `font` horizontally condensed (same height
// and baseline) just enough for it to fit, but never below half its width.
QFont NarrowedToFit(const QFont& font, const QString& text, int width);
