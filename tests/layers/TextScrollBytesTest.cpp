// The scrolling text window must come out byte for byte as Qt paints it: its shadow's mask is
// mixed by our own code from an opaque coverage fill, which must leave every byte where painting
// each glyph straight onto the surface put it.
#include <gtest/gtest.h>

#include <string>

#include <QCryptographicHash>
#include <QPainter>

#include "TextTestSupport.h"
#include "layers/TextEngine.h"
#include "layers/TextInk.h"
#include "layers/TextSurface.h"

namespace {

// A 32-bit frame with a gradient, so that every mixed pixel shows in the bytes.
TFastBMP GradientFrame(int width, int height) {
    TFastBMP frame(width, height, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * 4; ++x) {
            frame.Row(y)[x] = static_cast<uint8_t>(x * 3 + y * 7);
        }
    }
    return frame;
}

std::string Digest(const TFastBMP& bitmap) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < bitmap.Height(); ++y) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(bitmap.Row(y)),
                                    bitmap.Width() * bitmap.BytesPerPixel()));
    }
    return hash.result().toHex().left(16).toStdString();
}

} // namespace

// Digests of frames drawn while every glyph of the window, shadow included, was painted straight
// onto the surface by Qt.
TEST(TextScrollingBytes, FramesMatchTheStraightPainting) {
    struct Case {
        bool vertical;
        bool stroke;
        int shadowOffset;
        int64_t time;
        const char* digest;
    };
    const Case cases[] = {
        {false, false, 2, 0, "c6f1afe2510f65ef"},       {false, false, 2, 1234567, "fa2f09839ee13ba0"},
        {false, false, 2, 7654321, "b6f353d86ee16d44"}, {false, false, -3, 3333333, "b9e551105849dbdc"},
        {false, true, 2, 2222222, "105cc538adc6d4ec"},  {true, false, 2, 1234567, "c17786d75f037d4c"},
        {true, false, 2, 7654321, "ee6074c9de6305d9"},  {true, false, -3, 3333333, "caf7083468edc888"},
        {true, true, 2, 2222222, "632982bcf69394ac"},
    };
    for (const Case& c : cases) {
        auto layer = NewLayer({"Lumetra wm", "(c) 2024"});
        layer->X = 5;
        layer->Y = 40;
        layer->TextColor = qRgb(255, 0, 0);
        layer->ShadowColor = qRgb(0, 40, 200);
        layer->Opacity = 200;
        layer->Scrolling = true;
        layer->ScrollDirection = c.vertical ? 1 : 0;
        layer->ScrollLoop = true;
        layer->FadeIn = layer->FadeOut = true;
        layer->Shadow = true;
        layer->ShadowOffset = c.shadowOffset;
        layer->Stroke = c.stroke;
        layer->StrokeWidth = 2;
        layer->StrokeFill = true;
        layer->ScrollWindow = 150;
        layer->ScrollSpeed = 20; // 50 pixels a second
        TFastBMP frame = GradientFrame(260, 260);
        layer->Draw(frame, true, c.time);
        EXPECT_EQ(Digest(frame), c.digest) << "vertical " << c.vertical << " stroke " << c.stroke
                                           << " offset " << c.shadowOffset << " time " << c.time;
    }
}
