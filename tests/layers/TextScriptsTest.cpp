// Text in the world's scripts and emoji: every character finds a real glyph in an installed font,
// and emoji keep their own colours however a layer draws its text.
#include <gtest/gtest.h>

#include <QFontDatabase>

#include <functional>
#include <set>

#include "TextTestSupport.h"
#include "layers/TextEmoji.h"

namespace {

struct TScriptSample {
    const char* Text;
    const char* Family; // the font that brings the script
    const char* Package;
};

const TScriptSample kEmoji = {"😀", "Noto Color Emoji", "fonts-noto-color-emoji"};
const TScriptSample kScripts[] = {
    kEmoji,
    {"नमस्ते", "Noto Sans Devanagari", "fonts-noto-core"},
    {"مرحبا", "Noto Sans Arabic", "fonts-noto-core"},
    {"漢字", "Noto Sans CJK SC", "fonts-noto-cjk"},
};

::testing::AssertionResult Installed(const TScriptSample& sample) {
    if (QFontDatabase::hasFamily(sample.Family)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the font \"" << sample.Family << "\" is missing: install the "
                                         << sample.Package << " package (scripts/setup installs it)";
}

// Distinct colours of the frame that are not greys (white text anti-aliased over black is grey).
size_t ColoursBesidesGreys(const TFastBMP& frame) {
    std::set<uint32_t> colours;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            const uint8_t* p = frame.Pixel(x, y);
            if (p[0] != p[1] || p[1] != p[2]) {
                colours.insert(p[0] | p[1] << 8 | p[2] << 16);
            }
        }
    }
    return colours.size();
}

} // namespace

TEST(TextScripts, EveryCharacterFindsARealGlyph) {
    for (const TScriptSample& sample : kScripts) {
        ASSERT_TRUE(Installed(sample));
        const QString text = QString::fromUtf8(sample.Text);
        TTextFontCache fonts("DejaVu Sans", 18, 0);
        const TShapedLine& line = fonts.Shape(text, 0);
        ASSERT_FALSE(line.Glyphs.empty()) << sample.Text;
        for (const TShapedGlyph& glyph : line.Glyphs) {
            // Glyph 0 is the font's "missing glyph" box.
            EXPECT_NE(glyph.Index, 0u) << sample.Text << ": an empty box at x " << glyph.X;
            EXPECT_FALSE(glyph.Outline.isEmpty() && glyph.Picture.isEmpty())
                << sample.Text << " at x " << glyph.X;
        }
        auto layer = NewLayer({text});
        TFastBMP frame = Frame(96, 48);
        layer->Draw(frame, true, 0);
        EXPECT_GT(InkBox(frame).width(), 10) << sample.Text;
    }
}

TEST(TextScripts, EmojiKeepTheirColoursInEveryMode) {
    ASSERT_TRUE(Installed(kEmoji));
    struct Mode {
        const char* name;
        std::function<void(TTextLayer&)> set;
        int64_t time = 0;
    };
    const Mode modes[] = {
        {"placed", [](TTextLayer&) {}},
        {"turned, stretched, shadowed",
         [](TTextLayer& l) {
             l.Rotation = -30;
             l.ScaleW = 150;
             l.Shadow = true;
         }},
        {"outlined",
         [](TTextLayer& l) {
             l.Stroke = true;
             l.StrokeWidth = 2;
         }},
        {"on an arc",
         [](TTextLayer& l) {
             l.Circle = true;
             l.X = 50;
             l.CircleRadiusX = l.CircleRadiusY = 20;
         }},
        {"scrolling", // 20 px per second from the window's right edge: inside after 3 s
         [](TTextLayer& l) {
             l.Scrolling = true;
             l.ScrollWindow = 80;
         },
         3 * kSecond},
        {"tiled", [](TTextLayer& l) { l.Tiled = 1; }},
    };
    for (const Mode& mode : modes) {
        auto layer = NewLayer({QString::fromUtf8(kEmoji.Text)});
        layer->FontSize = 24;
        mode.set(*layer);
        TFastBMP frame = Frame(96, 64);
        layer->Draw(frame, true, mode.time);
        EXPECT_GT(ColoursBesidesGreys(frame), 2u) << mode.name;
    }
}

TEST(TextScripts, AnEmojisShadowIsItsShapeInTheShadowColour) {
    ASSERT_TRUE(Installed(kEmoji));
    auto layer = NewLayer({QString::fromUtf8(kEmoji.Text)});
    layer->FontSize = 24;
    layer->Shadow = true;
    layer->ShadowColor = qRgb(255, 0, 0);
    layer->ShadowOffset = 40; // clear of the emoji
    TFastBMP frame = Frame(128, 128);
    layer->Draw(frame, true, 0);
    const QRect emoji = AsRect(layer->DrawnRect);
    const QRect shadow = InkBox(frame, emoji.translated(40, 40).adjusted(-2, -2, 2, 2));
    ASSERT_GT(shadow.width(), 20);
    ASSERT_FALSE(shadow.intersects(InkBox(frame, emoji)));
    for (int y = shadow.top(); y <= shadow.bottom(); ++y) {
        for (int x = shadow.left(); x <= shadow.right(); ++x) {
            const uint8_t* p = frame.Pixel(x, y);
            ASSERT_TRUE(p[0] == 0 && p[1] == 0 && p[2] <= 128) << x << "," << y; // red at half opacity
        }
    }
}

TEST(TextScripts, EmojiSequencesGoToTheColourFontWhole) {
    struct Case {
        const char* text;
        const char* shaped;                     // without the emoji presentation selectors
        std::vector<std::pair<int, int>> spans; // start and length in UTF-16 units of `shaped`
    };
    const Case cases[] = {
        {"a😀b", "a😀b", {{1, 2}}},
        {"© ™ ☺ 1", "© ™ ☺ 1", {}},                               // shown as text unless asked
        {"©️ ☺︎", "© ☺︎", {{0, 1}}},                  // asked for as emoji, and as text
        {"⌚", "⌚", {{0, 1}}},                                     // an emoji of the first plane
        {"1️⃣", "1⃣", {{0, 2}}},                               // keycap
        {"👍🏽", "👍🏽", {{0, 4}}},                       // skin tone
        {"👨‍👩‍👧!", "👨‍👩‍👧!", {{0, 8}}}, // a family joined by zero-width joiners
        {"🇩🇪🇫🇷 x 😀", "🇩🇪🇫🇷 x 😀", {{0, 8}, {11, 2}}},              // flags next to each other, then apart
    };
    for (const Case& c : cases) {
        const TEmojiText shaped = EmojiText(QString::fromUtf8(c.text));
        EXPECT_EQ(shaped.Text, QString::fromUtf8(c.shaped)) << c.text;
        std::vector<std::pair<int, int>> spans;
        for (const TEmojiSpan& span : shaped.Spans) {
            spans.emplace_back(static_cast<int>(span.Start), static_cast<int>(span.Length));
        }
        EXPECT_EQ(spans, c.spans) << c.text;
    }
}
