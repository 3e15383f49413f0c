// The tray's eleven icons, drawn by our own code: a dial filled in tenths from 0 (nothing done)
// to 10 (the run has ended). Any thread (QImage only).
#pragma once

#include <QImage>

inline constexpr int kTrayIconCount = 11;

// Icon `index` (clamped to 0 … 10), `size` × `size` pixels, transparent around the dial.
QImage TrayIconImage(int index, int size = 32);
