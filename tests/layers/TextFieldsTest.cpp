// Fields in watermark text: known names are filled in, unknown ones stay as written, "{{" writes a
// brace, in any script and direction.
#include <gtest/gtest.h>

#include <QMap>

#include "layers/TextFields.h"

namespace {

TEST(TextFields, ExpandsKnownFieldsAndKeepsTheRest) {
    // The values include an empty one and names in Cyrillic and Arabic, so scripts of either
    // direction are covered.
    const QMap<QString, QString> values = {
        {"file", "clip.mp4"}, {"recipient", "Ana Lima"},   {"id", "17"},    {"empty", ""},
        {"имя", "Борис"},     {"timecode", "00:00:01:05"}, {"name", "محمد"}};
    // Only absent names give nullopt. A present empty value still counts as known, so {empty}
    // becomes nothing.
    const TFieldLookup lookup = [&values](const QString& name) -> std::optional<QString> {
        if (!values.contains(name)) {
            return std::nullopt;
        }
        return values.value(name);
    };
    // Doubled braces give one: {{id}} comes out as {id} without expanding. Unclosed or empty
    // braces stay as written.
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"{recipient} ({id})", "Ana Lima (17)"},
        {"copy of {file}", "copy of clip.mp4"},
        {"at the end: {timecode}", "at the end: 00:00:01:05"},
        {"{unknown} stays", "{unknown} stays"},
        {"{{id}} is written {id}", "{id} is written 17"},
        {"a lone } stays", "a lone } stays"},
        {"[{empty}]", "[]"},
        {"{имя}", "Борис"},
        {"مرحبا {name}!", "مرحبا محمد!"},
        {"open { brace {id}", "open { brace 17"},
        {"no close {id", "no close {id"},
        {"{}", "{}"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandTextFields(QString::fromUtf8(c.text), lookup), QString::fromUtf8(c.expanded))
            << c.text;
    }
}

TEST(TextFields, NamesTheFieldsATextUses) {
    // Each name comes once, in order of first use, and text inside doubled braces is not a field.
    EXPECT_EQ(TextFieldNames(QStringLiteral("{file} {{x}} {id} {file} {timecode}")),
              QStringList({"file", "id", "timecode"}));
    EXPECT_TRUE(TextFieldNames(QStringLiteral("plain {{text}}")).isEmpty());
}

TEST(TextFields, FillsPerPictureFieldsFromTheTime) {
    TTextFieldValues values;
    values.Fixed.insert(QStringLiteral("id"), QStringLiteral("17"));
    values.FramesPerSecond = 25;
    const struct {
        double framesPerSecond;
        int64_t startFrame;
        int64_t timeUs;
        const char* expanded;
    } cases[] = {
        {25, 0, 0, "0 00:00:00:00 17"},
        {25, 0, 1'200'000, "30 00:00:01:05 17"},
        {25, 25 * 3600, 40'000, "1 01:00:00:01 17"},          // a source starting at 01:00:00:00
        {30000.0 / 1001, 0, 1'001'000, "30 00:00:01:00 17"},  // 29.97 counts 30 numbers a second
        {25, 24 * 3600 * 25 - 1, 40'000, "1 00:00:00:00 17"}, // past midnight starts again
        {0, 0, 1'000'000, "{frame} {timecode} 17"},           // no frame rate: left as written
    };
    // The frame field counts from the time alone: 1.2 s at 25 gives 30. The timecode adds
    // StartFrame, and 90000 frames at 25 is one hour. At 30000/1001, a time of 1.001 s is 30
    // frames, labelled 00:00:01:00 since labels count 30 per second. A start one frame short of 24
    // hours wraps to zero. With no frame rate neither field is known, though id still is.
    for (const auto& c : cases) {
        values.FramesPerSecond = c.framesPerSecond;
        values.StartFrame = c.startFrame;
        EXPECT_EQ(ExpandTextFields(QStringLiteral("{frame} {timecode} {id}"), FieldsAt(values, c.timeUs)),
                  QString::fromUtf8(c.expanded))
            << c.timeUs;
    }
}

} // namespace
