/*
 * Maps each dialog control to the one text-layer record field it edits. Conversions happen where
 * the control's form differs from the record's: the size text is parsed, arc angles are mirrored
 * about 180, and an alignment button writes all three alignment flags. ChangesTextSize marks the
 * fields after which the editor re-captures its size ratios instead of only redrawing.
 */
#include "editors/TextStyleField.h"

#include "editors/TextSizeText.h"

namespace {

// The boxes show the arc's angles mirrored about 180 degrees.
int32_t StoredArcAngle(int boxValue) {
    // A box value of 0 stores 180, and 359 stores -179. The mapping is its own inverse, so
    // StyleValuesOf reads back with the same formula.
    return 180 - boxValue;
}

// The button `own` takes its state; the other two take the opposite.
void WriteAlignment(bool state, bool& own, bool& other1, bool& other2) {
    // Checking Left gives Left, Centre, Right = true, false, false. Unchecking it gives false,
    // true, true.
    own = state;
    other1 = !state;
    other2 = !state;
}

} // namespace

void WriteStyleField(TTextStyleField field, const TTextStyleValues& values, TMyTEXT_LAYER& record,
                     int sizeWhenNotNumber) {
    using F = TTextStyleField;
    // There is no default case, so a field added to the enum without a case here writes nothing.
    switch (field) {
    case F::Bold:
        record.Bold = values.Bold;
        break;
    case F::Italic:
        record.Italic = values.Italic;
        break;
    case F::AlignLeft:
        WriteAlignment(values.AlignLeft, record.AlignLeft, record.AlignCenter, record.AlignRight);
        break;
    case F::AlignCenter:
        WriteAlignment(values.AlignCenter, record.AlignCenter, record.AlignLeft, record.AlignRight);
        break;
    case F::AlignRight:
        WriteAlignment(values.AlignRight, record.AlignRight, record.AlignLeft, record.AlignCenter);
        break;
    case F::FontName:
        record.FontName = values.FontName;
        break;
    case F::FontSize:
        // A size text that does not parse as an integer, such as "big", stores sizeWhenNotNumber,
        // which is 20 when called from TTextStyleEditing.
        record.FontSize = FontSizeOfText(values.FontSizeText, sizeWhenNotNumber);
        break;
    case F::TextColor:
        record.TextColor = values.TextColor;
        break;
    case F::CharSpacing:
        record.CharSpacing = values.CharSpacing;
        break;
    case F::LineSpacing:
        record.LineSpacing = values.LineSpacing;
        break;
    case F::ScaleW:
        record.ScaleW = values.ScaleW;
        break;
    case F::ScaleH:
        record.ScaleH = values.ScaleH;
        break;
    case F::Shadow:
        record.Shadow = values.Shadow;
        break;
    case F::ShadowOffset:
        record.ShadowOffset = values.ShadowOffset;
        break;
    case F::ShadowColor:
        record.ShadowColor = values.ShadowColor;
        break;
    case F::Stroke:
        record.Stroke = values.Stroke;
        break;
    case F::StrokeWidth:
        record.StrokeWidth = values.StrokeWidth;
        break;
    case F::StrokeFill:
        record.StrokeFill = values.StrokeFill;
        break;
    case F::FillColor:
        record.FillColor = values.FillColor;
        break;
    case F::Circle:
        record.Circle = values.Circle;
        break;
    case F::CircleRadiusX:
        record.CircleRadiusX = values.CircleRadiusX;
        break;
    case F::CircleRadiusY:
        record.CircleRadiusY = values.CircleRadiusY;
        break;
    case F::CircleStart:
        record.CircleStart = StoredArcAngle(values.CircleStartBox);
        break;
    case F::CircleEnd:
        record.CircleEnd = StoredArcAngle(values.CircleEndBox);
        break;
    }
}

bool ChangesTextSize(TTextStyleField field) {
    using F = TTextStyleField;
    // Colours, toggles, stroke and arc fields fall to the default, so Apply only redraws after
    // them.
    switch (field) {
    case F::FontName:
    case F::FontSize:
    case F::CharSpacing:
    case F::LineSpacing:
    case F::ScaleW:
    case F::ScaleH:
    case F::ShadowOffset:
        return true;
    default:
        return false;
    }
}
