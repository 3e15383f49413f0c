// Helpers shared by the text layer tests: a layer with the editor's defaults and ways to find
// where ink landed on a black frame.
#pragma once

#include <QRect>
#include <QStringList>

#include <memory>
#include <vector>

#include "editors/TextEditorLogic.h"
#include "layers/TextLayer.h"

inline constexpr int64_t kSecond = 1000000;
inline const QString kBlock =
    QStringLiteral("\u2588"); // a full block: solid ink over the font's whole height

// A layer as the text editor makes it: white DejaVu Sans 18, placed at (10 %, 50 %) so that every
// run draws the same.
inline std::unique_ptr<TTextLayer> NewLayer(const QStringList& lines) {
    TTextStyleValues style;
    style.FontName = "DejaVu Sans";
    style.FontSizeText = "18";
    style.TextColor = qRgb(255, 255, 255);
    QRandomGenerator random(1);
    auto layer = NewTextLayer(lines, style, random);
    layer->X = 10;
    layer->Y = 50;
    return layer;
}

inline TFastBMP Frame(int width, int height, int bpp = 3) {
    return TFastBMP(width, height, bpp);
}

inline bool Inked(const TFastBMP& frame, int x, int y) {
    const uint8_t* p = frame.Pixel(x, y);
    return p[0] != 0 || p[1] != 0 || p[2] != 0;
}

// The box of every pixel that is no longer black, within `within` (the whole frame by default;
// cells reaching past the frame are cut to it).
inline QRect InkBox(const TFastBMP& frame, QRect within = QRect()) {
    const QRect whole(0, 0, frame.Width(), frame.Height());
    within = within.isNull() ? whole : within.intersected(whole);
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (Inked(frame, x, y)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// Left edges of the runs of ink along one row.
inline std::vector<int> RunStarts(const TFastBMP& frame, int y) {
    std::vector<int> starts;
    for (int x = 0; x < frame.Width(); ++x) {
        if (Inked(frame, x, y) && (x == 0 || !Inked(frame, x - 1, y))) {
            starts.push_back(x);
        }
    }
    return starts;
}

inline QRect AsRect(const TDrawnRect& r) {
    return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
}
