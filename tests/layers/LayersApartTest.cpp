// Layers drawn apart from the frame (onto nothing, for laying onto Y,U,V pictures later): laid
// over any frame, the drawing gives what drawing the layers onto that frame gives, and outside its
// areas it holds nothing. Which layers may be drawn apart, and when a drawing may be kept.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TextTestSupport.h"
#include "layers/Compositing.h"
#include "layers/ImageLayer.h"
#include "layers/LayerLook.h"
#include "layers/LayersApart.h"
#include "layers/SignLayer.h"

namespace {

// Red text with a shadow; the tiled variant is also turned 30 degrees, so its copies cross the
// frame at an angle.
TLayerPtr Text(bool tiled) {
    auto layer = NewLayer({QStringLiteral("Wm"), QStringLiteral("©")});
    layer->X = 21;
    layer->Y = 37;
    layer->Shadow = true;
    layer->TextColor = qRgb(227, 6, 19);
    layer->Tiled = tiled ? 1 : 0;
    layer->Rotation = tiled ? 30 : 0;
    return TLayerPtr(layer.release());
}

// A flat picture with a mask of 140 everywhere and opacity 220, turned 25 degrees, so its pixels
// are partly seen and its edges slant.
TLayerPtr HalfSeenPicture() {
    TFastBMP picture(13, 9);
    picture.FillColor(20, 200, 240);
    TFastBMP mask(13, 9);
    mask.Fill(140);
    auto layer = std::make_unique<TImageLayer>(picture, QString(), mask);
    layer->ScaleW = layer->ScaleH = 100;
    layer->Opacity = 220;
    layer->X = 57;
    layer->Y = 41;
    layer->Rotation = 25;
    return TLayerPtr(layer.release());
}

TLayerPtr Rectangle() {
    auto layer = std::make_unique<TSignLayer>(skRectangle);
    layer->Opacity = 200;
    layer->LineWidth = 3;
    layer->LineColor = qRgb(255, 0, 0);
    layer->FillColor = qRgb(0, 0, 255);
    layer->Filled = true;
    // Shape points are 16.16 fixed point: 11 pixels is 11 × 65536.
    const auto at = [](int x, int y) { return TFixedPoint{x * 65536, y * 65536}; };
    layer->Points = {at(11, 7), at(40, 30)};
    return TLayerPtr(layer.release());
}

// Pattern 0 is black, 1 white and 2 a gradient, so a drawing that only matches on one background
// fails on another.
TFastBMP Background(int pattern) {
    TFastBMP frame(93, 61, 4);
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            uint8_t* p = frame.Pixel(x, y);
            p[0] = static_cast<uint8_t>(pattern == 0 ? 0 : pattern == 1 ? 255 : (x * 7 + y) % 256);
            p[1] = static_cast<uint8_t>(pattern == 0 ? 0 : pattern == 1 ? 255 : (x * 3 + y * 5) % 256);
            p[2] = static_cast<uint8_t>(pattern == 0 ? 0 : pattern == 1 ? 255 : 120);
            p[3] = 0;
        }
    }
    return frame;
}

} // namespace

TEST(LayersApart, LaidOverAFrameTheDrawingGivesWhatDrawingOnItGives) {
    struct Case {
        const char* name;
        std::function<void(TLayerList&)> add;
    };
    const Case cases[] = {
        {"text with shadow", [](TLayerList& l) { InsertNewLayer(l, Text(false)); }},
        {"tiled text turned", [](TLayerList& l) { InsertNewLayer(l, Text(true)); }},
        {"half-seen picture turned over a rectangle",
         [](TLayerList& l) {
             InsertNewLayer(l, Rectangle());
             InsertNewLayer(l, HalfSeenPicture());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLayerList layers;
        c.add(layers);
        // Each case must qualify for drawing apart, or the comparison below would test nothing.
        ASSERT_TRUE(AllDrawOver(layers));
        TFastBMP canvas(93, 61, 4);
        // The canvas starts empty so that anything outside the returned areas must still be zero.
        canvas.Fill(0);
        // Yields the areas drawn into; the test requires a value and at least one area.
        const auto areas = DrawLayersApart(layers, canvas, 0);
        ASSERT_TRUE(areas.has_value());
        ASSERT_FALSE(areas->empty());
        int drawnPixels = 0;
        for (int pattern = 0; pattern < 3; ++pattern) {
            TFastBMP frame = Background(pattern);
            // Kept to compute what laying the drawing over this background should give.
            const TFastBMP before = frame;
            DrawLayers(layers, frame, true, 0);
            for (int y = 0; y < frame.Height(); ++y) {
                for (int x = 0; x < frame.Width(); ++x) {
                    const uint8_t* drawing = canvas.Pixel(x, y);
                    const bool inside = std::any_of(areas->begin(), areas->end(),
                                                    [&](const QRect& area) { return area.contains(x, y); });
                    if (!inside) {
                        // Outside every area the drawing is zero in all four channels, and drawing
                        // onto the frame changed nothing there.
                        ASSERT_EQ(drawing[0] | drawing[1] | drawing[2] | drawing[3], 0) << x << "," << y;
                        ASSERT_EQ(std::memcmp(frame.Pixel(x, y), before.Pixel(x, y), 3), 0) << x << "," << y;
                        continue;
                    }
                    // Counted on the first background only, so each inked pixel counts once.
                    drawnPixels += pattern == 0 && drawing[3] > 0;
                    for (int ch = 0; ch < 3; ++ch) {
                        // The drawing holds colour already scaled by its alpha, and the frame
                        // shows through by 255 − alpha, rounded: colour 100 with alpha 128 over
                        // 200 gives 100 + (127 × 200 + 127) / 255 = 100 + 100 = 200.
                        const int laid =
                            drawing[ch] + ((255 - drawing[3]) * before.Pixel(x, y)[ch] + 127) / 255;
                        // Up to 3 levels of difference are allowed for rounding between the two
                        // ways of drawing.
                        ASSERT_LE(std::abs(laid - frame.Pixel(x, y)[ch]), 3)
                            << x << "," << y << " channel " << ch << " pattern " << pattern;
                    }
                }
            }
        }
        // Guards against both ways drawing nothing, which would pass every check above.
        EXPECT_GT(drawnPixels, 20);
    }
}

TEST(LayersApart, OnlyLayersThatMixOverTheFrameAndLookAlikeQualify) {
    TLayerList layers;
    InsertNewLayer(layers, Rectangle());
    InsertNewLayer(layers, HalfSeenPicture());
    EXPECT_TRUE(AllDrawOver(layers));
    EXPECT_TRUE(AllDrawAlike(layers, 0, 5 * kSecond)); // no key frames: the same all along
    // The picture was inserted last and sits at index 0.
    auto& picture = static_cast<TImageLayer&>(*layers[0]);
    picture.BlendMode = bmMultiply;
    EXPECT_FALSE(AllDrawOver(layers)) << "a blend mode reads the frame";
    picture.Visible = false;
    EXPECT_TRUE(AllDrawOver(layers)) << "hidden layers draw nothing";

    // A per-picture field makes the text differ from one picture to the next.
    auto text = NewLayer({QStringLiteral("frame {frame}")});
    EXPECT_FALSE(DrawsAlike(*text, 0, 40000)) << "a per-picture field";
    text = NewLayer({QStringLiteral("plain")});
    text->Scrolling = true;
    EXPECT_FALSE(DrawsAlike(*text, 0, 40000)) << "scrolling";
    text->Scrolling = false;
    // Two keys, the second moving X to 40: the layer is unseen before 1 s, moves from 1 s to 2 s
    // and holds after.
    text->KeyTime = kSecond;
    text->AddKeyFrame();
    text->X = 40;
    text->KeyTime = 2 * kSecond;
    text->AddKeyFrame();
    EXPECT_TRUE(DrawsAlike(*text, 0, kSecond / 2)) << "before the first key nothing shows";
    EXPECT_FALSE(DrawsAlike(*text, kSecond / 2, kSecond)) << "appearing";
    EXPECT_FALSE(DrawsAlike(*text, kSecond, kSecond + 40000)) << "moving between keys";
    EXPECT_TRUE(DrawsAlike(*text, 2 * kSecond, 3 * kSecond)) << "after the last key";
}
