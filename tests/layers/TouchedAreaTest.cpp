// Every layer kind reports the area of the frame it may have changed: a converter takes back only
// those areas from the hook, so a pixel changed outside them would be lost from the output.
#include <gtest/gtest.h>

#include <functional>

#include "TextTestSupport.h"
#include "layers/Compositing.h"
#include "layers/ImageLayer.h"
#include "layers/ShapeOutline.h"
#include "layers/SignLayer.h"

namespace {

// Scales both coordinates by 65536 and truncates, so At(30, 20) gives 1966080, 1310720.
TFixedPoint At(double x, double y) {
    return {static_cast<int32_t>(x * 65536), static_cast<int32_t>(y * 65536)};
}

// A frame of mid greys, so any drawing changes some byte.
TFastBMP GreyFrame(int bytesPerPixel) {
    TFastBMP frame(64, 48, bytesPerPixel);
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            uint8_t* p = frame.Pixel(x, y);
            // Only the first three bytes are set, so with 4 bytes per pixel the fourth keeps what
            // the constructor gave it. Values run from 100 to 139 along diagonals: (39,0) gives
            // 139 and (40,0) wraps back to 100.
            p[0] = p[1] = p[2] = static_cast<uint8_t>(100 + (x + y) % 40);
        }
    }
    return frame;
}

TLayerPtr TextLayer(const std::function<void(TTextLayer&)>& setUp) {
    // Each builder makes its layer, lets the case's setUp change it, and only then gives it up to
    // a TLayerPtr.
    auto layer = NewLayer({QStringLiteral("Wm"), QStringLiteral("©")});
    layer->X = 20;
    layer->Y = 40;
    setUp(*layer);
    // release ends the unique_ptr's ownership, so the returned TLayerPtr alone holds the layer.
    return TLayerPtr(layer.release());
}

TLayerPtr PictureLayer(const std::function<void(TImageLayer&)>& setUp) {
    TFastBMP picture(12, 8);
    picture.FillColor(20, 200, 240);
    TFastBMP mask(12, 8);
    mask.Fill(255);
    auto layer = std::make_unique<TImageLayer>(picture, QString(), mask);
    layer->ScaleW = layer->ScaleH = 100;
    layer->Opacity = 255;
    layer->X = 40;
    layer->Y = 30;
    setUp(*layer);
    return TLayerPtr(layer.release());
}

TLayerPtr ShapeLayer(int32_t kind, TArrayOfFixedPoint points, const std::function<void(TSignLayer&)>& setUp) {
    auto layer = std::make_unique<TSignLayer>(kind);
    layer->Opacity = 255;
    layer->LineWidth = 3;
    layer->LineColor = qRgb(255, 0, 0);
    layer->FillColor = qRgb(0, 0, 255);
    layer->Points = std::move(points);
    setUp(*layer);
    return TLayerPtr(layer.release());
}

// One drawing case: a label for failure messages, a factory run afresh for each pixel layout so
// each run draws its own layer, and the value passed as DrawLayers' third argument, true unless
// the case says otherwise.
struct Case {
    const char* name;
    std::function<TLayerPtr()> make;
    bool final = true;
};

} // namespace

TEST(TouchedArea, EveryChangedPixelLiesInAReportedArea) {
    // A generic lambda that leaves the layer as its builder set it; the cases that use it capture
    // it by reference.
    const auto none = [](auto&) {};
    const Case cases[] = {
        {"placed text", [&] { return TextLayer(none); }},
        {"placed text turned, shadow and outline",
         [] {
             return TextLayer([](TTextLayer& t) {
                 t.Rotation = 30;
                 t.Shadow = true;
                 t.Stroke = true;
             });
         }},
        {"scrolling text", [] { return TextLayer([](TTextLayer& t) { t.Scrolling = true; }); }, false},
        {"scrolling text upwards",
         [] {
             return TextLayer([](TTextLayer& t) {
                 t.Scrolling = true;
                 t.ScrollDirection = 1;
                 t.ScrollLoop = true;
                 t.ScrollWindow = 20; // small and fast enough to show within half a second
                 t.ScrollSpeed = 10;
             });
         }},
        {"tiled text", [] { return TextLayer([](TTextLayer& t) { t.Tiled = 1; }); }},
        {"tiled text turned",
         [] {
             return TextLayer([](TTextLayer& t) {
                 t.Tiled = 1;
                 t.Rotation = 30;
             });
         }},
        {"picture", [&] { return PictureLayer(none); }},
        {"picture screened and turned",
         [] {
             return PictureLayer([](TImageLayer& p) {
                 p.Rotation = 25;
                 p.BlendMode = bmScreen;
             });
         }},
        {"picture at the edge", [] { return PictureLayer([](TImageLayer& p) { p.X = 95; }); }},
        {"picture tiled and turned",
         [] {
             return PictureLayer([](TImageLayer& p) {
                 p.Tiled = 1;
                 p.TileGap = 3;
                 p.Rotation = 40;
             });
         }},
        {"line with an arrow",
         [] {
             return ShapeLayer(skLine, {At(5, 5), At(30, 20), At(50, 10)}, [](TSignLayer& s) {
                 s.Arrow = true;
                 s.ArrowSize = 8;
             });
         }},
        {"rectangle turned and filled",
         [] {
             return ShapeLayer(skRectangle, {At(10, 10), At(40, 30)}, [](TSignLayer& s) {
                 s.Filled = true;
                 s.Rotation = 20;
             });
         }},
        {"ellipse with handles",
         [] {
             return ShapeLayer(skEllipse, {At(20, 12), At(50, 40)}, [](TSignLayer& s) { s.Editing = true; });
         },
         false},
    };
    for (const Case& c : cases) {
        // Each case runs on both 3- and 4-byte frames, so the reported areas are checked in both
        // pixel layouts.
        for (const int bytesPerPixel : {3, 4}) {
            TLayerList layers;
            InsertNewLayer(layers, c.make());
            const TFastBMP before = GreyFrame(bytesPerPixel);
            // The untouched copy lets the loop below find every pixel the drawing changed.
            TFastBMP frame = before;
            std::vector<QRect> touched;
            DrawLayers(layers, frame, c.final, kSecond / 2, &touched);
            int changed = 0;
            for (int y = 0; y < frame.Height(); ++y) {
                for (int x = 0; x < frame.Width(); ++x) {
                    // memcmp compares the whole pixel, including the fourth byte when there is
                    // one.
                    if (std::memcmp(frame.Pixel(x, y), before.Pixel(x, y), bytesPerPixel) == 0) {
                        continue;
                    }
                    ++changed;
                    const bool reported = std::any_of(touched.begin(), touched.end(),
                                                      [&](const QRect& area) { return area.contains(x, y); });
                    // ASSERT returns from the test at the first stray pixel, so no later case or
                    // layout runs after a failure.
                    ASSERT_TRUE(reported)
                        << c.name << ": pixel " << x << "," << y << " changed outside the areas";
                }
            }
            // Without this check, a case that drew nothing would pass with an empty list of areas.
            EXPECT_GT(changed, 0) << c.name << " drew nothing";
        }
    }
}

TEST(TouchedArea, NothingIsReportedWhenNothingIsDrawn) {
    TLayerList layers;
    TTextLayer* text = nullptr;
    {
        auto layer = NewLayer({QStringLiteral("Wm")});
        // The raw pointer is taken before release so the test can still change the layer once the
        // list owns it; it stays valid as long as layers lives.
        text = layer.get();
        InsertNewLayer(layers, TLayerPtr(layer.release()));
    }
    TFastBMP frame = GreyFrame(4);
    std::vector<QRect> touched;
    DrawLayers(layers, frame, true, 0, &touched);
    // One visible text layer yields exactly one area.
    ASSERT_EQ(touched.size(), 1u);

    text->Opacity = 0; // drawn before, now invisible: the old area must not linger
    touched.clear();
    DrawLayers(layers, frame, true, 0, &touched);
    EXPECT_TRUE(touched.empty());
    // Both the returned list and the layer's own TouchedArea must be empty, so an area kept from
    // the first draw fails here.
    EXPECT_TRUE(text->TouchedArea.isEmpty());
}
