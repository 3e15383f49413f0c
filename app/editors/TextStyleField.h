// One control of the text style dialog and the text layer field it edits. The dialog writes the
// single field a control changed, so that a change never touches what the user did not edit.
// Plain functions, any thread.
#pragma once

#include "editors/TextStyleValues.h"
#include "layers/TextLayerRecord.h"

enum class TTextStyleField {
    Bold,
    Italic,
    FontName,
    FontSize,
    TextColor,
    CharSpacing,
    LineSpacing,
    ScaleW,
    ScaleH,
    Shadow,
    ShadowOffset,
    ShadowColor,
    Stroke,
    StrokeWidth,
    StrokeFill,
    FillColor,
    Circle,
    CircleRadiusX,
    CircleRadiusY,
    CircleStart,
    CircleEnd,
    // The three exclusive alignment buttons come last: each writes all three fields.
    AlignLeft,
    AlignCenter,
    AlignRight,
};

// Writes the field `field` of `record` from `values`. An alignment button writes its own state to
// its field and the opposite state to the other two. The size text is read as an integer,
// `sizeWhenNotNumber` when it is not one; an arc angle is stored as 180 − the box's value.
void WriteStyleField(TTextStyleField field, const TTextStyleValues& values, TMyTEXT_LAYER& record,
                     int sizeWhenNotNumber);

// True for the fields that change how big the text is drawn (font, size, spacings, scales, shadow
// offset): the editor re-captures its relative-size ratios after them.
bool ChangesTextSize(TTextStyleField field);
