// Text layers with fields: each picture shows its own values, drawn exactly as the same layer
// holding the filled-in text would draw, in every mode; without values the fields show as written.
#include <gtest/gtest.h>

#include <cstring>

#include "TextTestSupport.h"

namespace {

constexpr int64_t kFrameUs = 40000; // 25 pictures a second

enum class TMode { Placed, Scrolling, Tiled };

std::unique_ptr<TTextLayer> ModeLayer(const QStringList& lines, TMode mode) {
    auto layer = NewLayer(lines);
    layer->Shadow = true;
    layer->ShadowOffset = 2;
    layer->Opacity = 200;
    layer->Scrolling = mode == TMode::Scrolling;
    layer->ScrollLoop = true;
    layer->ScrollWindow = 150;
    layer->ScrollSpeed = 1; // a thousand pixels a second: the window is full from the fourth picture
    layer->X = mode == TMode::Scrolling ? 0 : 5;
    layer->Tiled = mode == TMode::Tiled ? 1 : 0;
    layer->TileGap = 10;
    return layer;
}

std::shared_ptr<const TTextFieldValues> Values(double framesPerSecond) {
    auto values = std::make_shared<TTextFieldValues>();
    values->FramesPerSecond = framesPerSecond;
    values->Fixed.insert(QStringLiteral("id"), QStringLiteral("A7"));
    return values;
}

TFastBMP Drawn(TTextLayer& layer, int64_t time) {
    TFastBMP frame = Frame(160, 60);
    layer.Draw(frame, true, time);
    return frame;
}

// The first pixel where two frames differ, or "" when they are the same.
std::string FirstDifference(const TFastBMP& a, const TFastBMP& b) {
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (std::memcmp(a.Pixel(x, y), b.Pixel(x, y), 3) != 0) {
                return std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return "";
}

// The box of every pixel where two frames differ.
QRect DifferenceBox(const TFastBMP& a, const TFastBMP& b) {
    QRect box;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (std::memcmp(a.Pixel(x, y), b.Pixel(x, y), 3) != 0) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

} // namespace

TEST(TextLayerFields, EachPictureShowsItsOwnValuesInEveryMode) {
    const QStringList lines = {QStringLiteral("id {id}"), QStringLiteral("F{frame}")};
    for (const TMode mode : {TMode::Placed, TMode::Scrolling, TMode::Tiled}) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto layer = ModeLayer(lines, mode);
        layer->FieldValues = Values(25);
        // One layer through the pictures in turn, each against a fresh layer holding the filled-in
        // text: what the layer keeps from picture to picture must not show.
        for (const int picture : {7, 8, 9, 10, 11, 3}) {
            auto literal = ModeLayer({QStringLiteral("id A7"), QStringLiteral("F%1").arg(picture)}, mode);
            const TFastBMP expected = Drawn(*literal, picture * kFrameUs);
            ASSERT_FALSE(InkBox(expected).isEmpty());
            EXPECT_EQ(FirstDifference(Drawn(*layer, picture * kFrameUs), expected), "")
                << "picture " << picture;
        }
    }
}

TEST(TextLayerFields, APictureFieldChangesOnlyTheTextsArea) {
    auto layer = ModeLayer({QStringLiteral("F{frame}")}, TMode::Placed);
    layer->FieldValues = Values(25);
    const TFastBMP eight = Drawn(*layer, 8 * kFrameUs);
    const QRect text = InkBox(eight);
    const TFastBMP nine = Drawn(*layer, 9 * kFrameUs);
    const QRect changed = DifferenceBox(eight, nine);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_TRUE(text.contains(changed));
    // Only the changing digit's part: "F" stays as it was.
    EXPECT_GT(changed.left(), text.left() + 5);
}

TEST(TextLayerFields, WithoutValuesTheFieldsShowAsWritten) {
    for (const TMode mode : {TMode::Placed, TMode::Scrolling, TMode::Tiled}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const QStringList lines = {QStringLiteral("F{frame} {id}")};
        auto plain = ModeLayer(lines, mode);
        auto filled = ModeLayer(lines, mode);
        filled->FieldValues = Values(25);
        // Values that know neither field leave the text as written, as no values do.
        auto unknown = ModeLayer(lines, mode);
        auto none = std::make_shared<TTextFieldValues>();
        unknown->FieldValues = none;
        const TFastBMP asWritten = Drawn(*plain, 5 * kFrameUs);
        EXPECT_EQ(FirstDifference(asWritten, Drawn(*unknown, 5 * kFrameUs)), "");
        EXPECT_NE(FirstDifference(asWritten, Drawn(*filled, 5 * kFrameUs)), "");
        EXPECT_EQ(plain->Lines, lines);
    }
}
