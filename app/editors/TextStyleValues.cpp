/*
 * Converts between a text-layer record and what the dialog's controls show. StyleValuesOf reads
 * every style field. WriteStyleValues writes them back through WriteStyleField, so each conversion
 * exists in one place.
 */
#include "editors/TextStyleValues.h"

#include "editors/TextStyleField.h"

TTextStyleValues StyleValuesOf(const TMyTEXT_LAYER& record) {
    TTextStyleValues values;
    values.Bold = record.Bold;
    values.Italic = record.Italic;
    values.AlignLeft = record.AlignLeft;
    values.AlignCenter = record.AlignCenter;
    values.AlignRight = record.AlignRight;
    values.FontName = record.FontName;
    // The size becomes its decimal text, so 18 becomes "18", which FontSizeOfText reads back as
    // 18.
    values.FontSizeText = QString::number(record.FontSize);
    values.TextColor = record.TextColor;
    values.CharSpacing = record.CharSpacing;
    values.LineSpacing = record.LineSpacing;
    values.ScaleW = record.ScaleW;
    values.ScaleH = record.ScaleH;
    values.Shadow = record.Shadow;
    values.ShadowOffset = record.ShadowOffset;
    values.ShadowColor = record.ShadowColor;
    values.Stroke = record.Stroke;
    values.StrokeWidth = record.StrokeWidth;
    values.StrokeFill = record.StrokeFill;
    values.FillColor = record.FillColor;
    values.Circle = record.Circle;
    values.CircleRadiusX = record.CircleRadiusX;
    values.CircleRadiusY = record.CircleRadiusY;
    // This is the same mirror as StoredArcAngle: a stored start of 180 shows 0, and writing 0
    // stores 180 again.
    values.CircleStartBox = 180 - record.CircleStart;
    values.CircleEndBox = 180 - record.CircleEnd;
    return values;
}

void WriteStyleValues(const TTextStyleValues& values, TMyTEXT_LAYER& record, int sizeWhenNotNumber) {
    // This loop relies on the enum order. Only fields declared before AlignLeft go through
    // WriteStyleField, so a new non-alignment field must be declared before AlignLeft to be
    // written.
    for (int field = static_cast<int>(TTextStyleField::Bold);
         field < static_cast<int>(TTextStyleField::AlignLeft); ++field) {
        WriteStyleField(static_cast<TTextStyleField>(field), values, record, sizeWhenNotNumber);
    }
    // The alignment is copied as shown: writing the buttons one by one would let each undo the last.
    record.AlignLeft = values.AlignLeft;
    record.AlignCenter = values.AlignCenter;
    record.AlignRight = values.AlignRight;
}
