// What the text style dialog shows: one value per control, as the control holds it. The text
// editor reads it for a new layer's defaults and fills it from the selected text layer; the style
// dialog writes it into that layer. Plain value type, any thread.
#pragma once

#include <QRgb>
#include <QString>

#include "layers/TextLayerRecord.h"

struct TTextStyleValues {
    bool Bold = false;
    bool Italic = false;
    bool AlignLeft = true; // the three exclusive alignment buttons
    bool AlignCenter = false;
    bool AlignRight = false;
    QString FontName;                            // the installed-font list's text
    QString FontSizeText = QStringLiteral("18"); // the editable size list's text
    QRgb TextColor = qRgb(255, 0, 0);
    int CharSpacing = 0;  // 0..10000
    int LineSpacing = 10; // -10000..10000
    int ScaleW = 100;     // percent, 1..500
    int ScaleH = 100;
    bool Shadow = false;
    int ShadowOffset = 2; // -10000..10000
    QRgb ShadowColor = qRgb(0, 0, 0);
    bool Stroke = false;
    int StrokeWidth = 1; // 1..10000
    bool StrokeFill = false;
    QRgb FillColor = qRgb(255, 255, 0);
    bool Circle = false;
    int CircleRadiusX = 100; // 1..10000
    int CircleRadiusY = 100;
    int CircleStartBox = 0; // -359..359; the record stores 180 − the box's value
    int CircleEndBox = 359;

    bool operator==(const TTextStyleValues&) const = default;
};

// The values the dialog shows for `record` (the boxes of the arc angles show 180 − the stored angle).
TTextStyleValues StyleValuesOf(const TMyTEXT_LAYER& record);

// Writes every style field of `record` from `values`. The size text is read as an integer,
// `sizeWhenNotNumber` when it is not one; the arc angles are stored as 180 − the box's value.
void WriteStyleValues(const TTextStyleValues& values, TMyTEXT_LAYER& record, int sizeWhenNotNumber);
