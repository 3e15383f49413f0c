// What the text style dialog's values mean for a text layer's fields, without the window.
#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "editors/TextSizeText.h"
#include "editors/TextStyleField.h"
#include "editors/TextStyleValues.h"

namespace {

// Every style value away from its default, the alignment moved to the right.
TTextStyleValues UnusualValues() {
    // Every field differs from the default, so a field lost or swapped in the round trip shows up
    // as a mismatch.
    TTextStyleValues values;
    values.Bold = true;
    values.Italic = true;
    values.AlignLeft = false;
    values.AlignRight = true;
    values.FontName = QStringLiteral("DejaVu Serif");
    values.FontSizeText = QStringLiteral("36");
    values.TextColor = qRgb(1, 2, 3);
    values.CharSpacing = 7;
    values.LineSpacing = -12;
    values.ScaleW = 150;
    values.ScaleH = 55;
    values.Shadow = true;
    values.ShadowOffset = -4;
    values.ShadowColor = qRgb(4, 5, 6);
    values.Stroke = true;
    values.StrokeWidth = 9;
    values.StrokeFill = true;
    values.FillColor = qRgb(7, 8, 9);
    values.Circle = true;
    values.CircleRadiusX = 250;
    values.CircleRadiusY = 70;
    values.CircleStartBox = -90;
    values.CircleEndBox = 45;
    return values;
}

TEST(TextStyleValues, RoundTripThroughTheLayerRecord) {
    const TTextStyleValues values = UnusualValues();
    auto layer = NewLayer({QStringLiteral("A")});
    TMyTEXT_LAYER record = layer->State();
    // 20 is the size used when the size text is no number.
    WriteStyleValues(values, record, 20);
    EXPECT_EQ(StyleValuesOf(record), values);
    EXPECT_EQ(record.FontSize, 36);
    // Each arc box value is stored as 180 - box: -90 becomes 270, and 45 becomes 135.
    EXPECT_EQ(record.CircleStart, 270);
    EXPECT_EQ(record.CircleEnd, 135);
    // What the dialog does not show stays as it was.
    EXPECT_EQ(record.X, layer->X);
    EXPECT_EQ(record.Opacity, layer->Opacity);
    EXPECT_EQ(record.ScrollWindow, layer->ScrollWindow);

    // A layer with the editor's defaults shows the arc boxes at 0 and 359 and writes back unchanged.
    const TTextStyleValues shown = StyleValuesOf(layer->State());
    // The layer stores the arc as 180 and -179, which the boxes show as 180 - 180 = 0 and 180 -
    // (-179) = 359.
    EXPECT_EQ(shown.CircleStartBox, 0);
    EXPECT_EQ(shown.CircleEndBox, 359);
    TMyTEXT_LAYER rewritten = layer->State();
    WriteStyleValues(shown, rewritten, 20);
    EXPECT_EQ(rewritten, layer->State());
}

TEST(TextStyleValues, SizeTextThatIsNoNumberFallsBack) {
    TTextStyleValues values;
    TMyTEXT_LAYER record;
    // Spaces around the digits are tolerated. Anything else that is not all digits, including an
    // empty text and a trailing letter, gives the fallback.
    for (const auto& [text, size] : {std::pair{"36", 36}, {" 12 ", 12}, {"abc", 20}, {"", 20}, {"12a", 20}}) {
        values.FontSizeText = QString::fromLatin1(text);
        WriteStyleField(TTextStyleField::FontSize, values, record, 20);
        EXPECT_EQ(record.FontSize, size) << text;
    }
    values.FontSizeText = QStringLiteral("x");
    // The last argument is the fallback, so "x" here gives 18, not 20.
    WriteStyleValues(values, record, 18); // the editor's fallback for a new layer
    EXPECT_EQ(record.FontSize, 18);
}

TEST(TextStyleValues, ArcAnglesAreStoredMirroredAbout180) {
    TTextStyleValues values;
    TMyTEXT_LAYER record;
    // The same mapping works both ways and over the whole range. For example, 359 gives 180 - 359
    // = -179, and 180 gives 0.
    for (const auto& [box, stored] : {std::pair{0, 180}, {-90, 270}, {359, -179}, {-359, 539}, {180, 0}}) {
        values.CircleStartBox = box;
        values.CircleEndBox = box;
        WriteStyleField(TTextStyleField::CircleStart, values, record, 20);
        WriteStyleField(TTextStyleField::CircleEnd, values, record, 20);
        EXPECT_EQ(record.CircleStart, stored) << box;
        EXPECT_EQ(record.CircleEnd, stored) << box;
    }
}

// A button writes its own state to its field and the opposite one to the other two, whatever
// the other buttons show.
TEST(TextStyleValues, AlignmentButtonsAreExclusive) {
    struct Case {
        TTextStyleField Button;
        bool Left, Center, Right;
    };
    for (const Case& c : {Case{TTextStyleField::AlignLeft, true, false, false},
                          Case{TTextStyleField::AlignCenter, false, true, false},
                          Case{TTextStyleField::AlignRight, false, false, true}}) {
        // A default TTextStyleValues has left down; each case then also presses the button under
        // test.
        TTextStyleValues shown; // left down
        shown.AlignCenter = c.Center;
        shown.AlignRight = c.Right;
        TMyTEXT_LAYER record;
        // All three fields start true, so each one the button should clear is really checked.
        record.AlignLeft = record.AlignCenter = record.AlignRight = true;
        WriteStyleField(c.Button, shown, record, 20);
        EXPECT_EQ(std::tuple(record.AlignLeft, record.AlignCenter, record.AlignRight),
                  std::tuple(c.Left, c.Center, c.Right));
    }
}

TEST(TextStyleValues, OnlyDigitsAndKeysThatTypeNothingReachTheSizeBox) {
    struct Case {
        int Key;
        const char* Typed;
        Qt::KeyboardModifiers Modifiers;
        bool Accepted;
    };
    for (const Case& c : {
             Case{Qt::Key_0, "0", {}, true}, Case{Qt::Key_9, "9", Qt::KeypadModifier, true},
             Case{Qt::Key_A, "a", {}, false}, Case{Qt::Key_Minus, "-", {}, false},
             Case{Qt::Key_Space, " ", {}, false}, Case{Qt::Key_Backspace, "\b", {}, false},
             Case{Qt::Key_Delete, "\x7f", {}, true}, Case{Qt::Key_Left, "", {}, true},
             Case{Qt::Key_Return, "\r", {}, true},
             Case{Qt::Key_V, "\x16", Qt::ControlModifier, true}, // paste
         }) {
        // Digits from either the main keys or the keypad are accepted. Keys that type nothing
        // (arrows, Delete, Return, Ctrl+V) are also accepted. Letters, the minus sign, the space
        // and Backspace are rejected.
        EXPECT_EQ(SizeBoxAcceptsKey(c.Key, QString::fromLatin1(c.Typed), c.Modifiers), c.Accepted) << c.Key;
    }
}

} // namespace
