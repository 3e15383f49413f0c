// One watermark over videos of different sizes: layers designed on a 1280×720 frame scale with
// each frame they are drawn on (position kept relative to the frame, sizes by the smaller side
// ratio) and stay inside it, while a layer without a reference size draws exactly as it always did.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "DrawnPixels.h"
#include "TextTestSupport.h"
#include "editors/ImageEditorLogic.h"
#include "editors/ShapeEditorLogic.h"
#include "layers/ImageLayer.h"
#include "layers/ReferenceFrame.h"
#include "layers/SignLayer.h"

namespace {

const QSize kDesignFrame(1280, 720);

TFixedPoint At(double x, double y) {
    return {static_cast<int32_t>(x * 65536), static_cast<int32_t>(y * 65536)};
}

// A layer of the watermark and the point that keeps its place relative to the frame (in pixels
// of the design frame): the text's anchor, the picture's corner, the top-left of a shape's points.
struct TDesigned {
    const char* Name;
    std::function<TLayerPtr(QSize reference)> Make;
    QPointF Anchor;
};

TLayerPtr Text(QSize reference) {
    auto text = NewLayer({QStringLiteral("Lumetra")});
    text->FontSize = 36;
    text->X = 5;
    text->Y = 90;
    text->ReferenceSize = reference;
    return TLayerPtr(text.release());
}

TLayerPtr Picture(QSize reference) {
    TFastBMP picture(128, 72);
    picture.FillColor(40, 200, 90);
    TFastBMP mask(128, 72);
    mask.FillColor(255, 255, 255);
    auto layer = std::make_unique<TImageLayer>(picture, QString(), mask);
    layer->X = 80;
    layer->Y = 5;
    layer->ScaleW = layer->ScaleH = 100;
    layer->Opacity = 255;
    layer->ReferenceSize = reference;
    return TLayerPtr(layer.release());
}

std::unique_ptr<TSignLayer> Shape(int32_t kind, TArrayOfFixedPoint points, int width, QSize reference) {
    auto shape = std::make_unique<TSignLayer>(kind);
    shape->Opacity = 255;
    shape->LineColor = qRgb(255, 0, 0);
    shape->LineWidth = width;
    shape->Points = std::move(points);
    shape->ReferenceSize = reference;
    return shape;
}

TLayerPtr Rectangle(QSize reference) {
    return TLayerPtr(Shape(skRectangle, {At(640, 360), At(840, 460)}, 6, reference).release());
}

TLayerPtr Arrow(QSize reference) {
    auto arrow = Shape(skLine, {At(100, 100), At(300, 200)}, 4, reference);
    arrow->Arrow = true;
    arrow->ArrowSize = 24;
    return TLayerPtr(arrow.release());
}

const TDesigned kWatermark[] = {
    {"text", Text, {64, 648}},
    {"picture", Picture, {1024, 36}},
    {"rectangle", Rectangle, {640, 360}},
    {"arrow", Arrow, {100, 100}},
};

QRect DrawnBox(TLayer& layer, QSize frameSize) {
    TFastBMP frame(frameSize.width(), frameSize.height());
    layer.Draw(frame, true, 0);
    return InkBox(frame);
}

TFastBMP DrawnFrame(TLayer& layer, QSize frameSize) {
    TFastBMP frame(frameSize.width(), frameSize.height());
    layer.Draw(frame, true, 0);
    return frame;
}

} // namespace

TEST(MixedFrameSizes, EachLayerScalesWithTheFrameAndStaysInsideIt) {
    for (const TDesigned& designed : kWatermark) {
        SCOPED_TRACE(designed.Name);
        const TLayerPtr layer = designed.Make(kDesignFrame);
        const QRect onDesign = DrawnBox(*layer, kDesignFrame);
        ASSERT_FALSE(onDesign.isEmpty());
        for (const QSize frameSize : {QSize(1280, 720), QSize(640, 360), QSize(1080, 1920)}) {
            SCOPED_TRACE(
                QStringLiteral("%1x%2").arg(frameSize.width()).arg(frameSize.height()).toStdString());
            const double scale = std::min(frameSize.width() / 1280.0, frameSize.height() / 720.0);
            const QPointF anchor(designed.Anchor.x() / 1280 * frameSize.width(),
                                 designed.Anchor.y() / 720 * frameSize.height());
            const QRectF expected(anchor + (QPointF(onDesign.topLeft()) - designed.Anchor) * scale,
                                  QSizeF(onDesign.size()) * scale);
            const QRect drawn = DrawnBox(*layer, frameSize);
            // Glyphs are hinted anew at each size; everything else lands within a few pixels.
            const double slack = 3 + (layer->Kind == lkText ? 0.08 * expected.width() : 0);
            EXPECT_NEAR(drawn.left(), expected.left(), slack);
            EXPECT_NEAR(drawn.top(), expected.top(), slack);
            EXPECT_NEAR(drawn.width(), expected.width(), slack);
            EXPECT_NEAR(drawn.height(), expected.height(), slack);
            // Whole: nothing was cut off at the frame's edges.
            EXPECT_TRUE(QRect(1, 1, frameSize.width() - 2, frameSize.height() - 2).contains(drawn));
            EXPECT_TRUE(layer->TouchedArea.contains(drawn));
            // The layer still holds its design: the editors show and save those sizes.
            EXPECT_EQ(layer->ReferenceSize, kDesignFrame);
        }
    }
}

TEST(MixedFrameSizes, ALayerWithoutAReferenceSizeKeepsItsPixelSizes) {
    for (const TDesigned& designed : kWatermark) {
        SCOPED_TRACE(designed.Name);
        const TLayerPtr old = designed.Make(QSize());
        const QRect onDesign = DrawnBox(*old, kDesignFrame);
        const QSize portrait(1080, 1920); // room for every layer at its own size
        const TFastBMP drawn = DrawnFrame(*old, portrait);
        EXPECT_EQ(InkBox(drawn).size(), onDesign.size());
        // Exactly as a layer drawn on the frame it was designed on.
        const TLayerPtr onItsOwnFrame = designed.Make(portrait);
        EXPECT_TRUE(SamePixels(drawn, DrawnFrame(*onItsOwnFrame, portrait)));
    }
}

TEST(MixedFrameSizes, AutoSizedTextAndPicturesStillFollowTheFrameWidth) {
    auto text = NewLayer({QStringLiteral("Lumetra")});
    text->ReferenceSize = kDesignFrame;
    text->AutoSize = true;
    text->AutoFontRatio = 36.0 / 1280;
    auto picture = Picture(kDesignFrame);
    auto& image = static_cast<TImageLayer&>(*picture);
    image.AutoSize = true;
    image.AutoWidthRatio = 0.25;
    image.X = 10; // room for a quarter of the width
    // As wide as the design frame but half as high: scaling would halve them, auto size does not.
    const QSize wide(1280, 360);
    const QRect textOnDesign = DrawnBox(*text, kDesignFrame);
    EXPECT_EQ(DrawnBox(*text, wide).size(), textOnDesign.size());
    EXPECT_EQ(DrawnBox(image, kDesignFrame).width(), 320);
    EXPECT_EQ(DrawnBox(image, wide).width(), 320);
}

TEST(MixedFrameSizes, TickingAutoSizeOnAnotherFrameKeepsTheSizeShown) {
    const TLayerPtr layer = Text(kDesignFrame);
    auto& text = static_cast<TTextLayer&>(*layer);
    const QSize small(640, 360);
    const QRect shown = DrawnBox(text, small);
    text.AutoSize = true;
    CaptureAutoSizeRatios(text.State(), small, text.ReferenceSize);
    EXPECT_EQ(DrawnBox(text, small).size(), shown.size());
}

TEST(MixedFrameSizes, TheShapeEditorTakesShapesOverInItsFramesPixels) {
    const TLayerPtr designed = Rectangle(kDesignFrame);
    const QSize small(640, 360);
    const TFastBMP before = DrawnFrame(*designed, small);
    TLayerList layers;
    InsertNewLayer(layers, Rectangle(kDesignFrame));
    MoveShapesToFrame(layers, small);
    auto& moved = static_cast<TSignLayer&>(*layers[0]);
    EXPECT_EQ(moved.ReferenceSize, small);
    EXPECT_EQ(moved.LineWidth, 3);
    ASSERT_EQ(moved.Points.size(), 2u);
    EXPECT_EQ(moved.Points[0].X, 320 << 16);
    EXPECT_EQ(moved.Points[1].Y, 230 << 16);
    EXPECT_TRUE(SamePixels(DrawnFrame(moved, small), before));
}

// New layers get sizes relative to the frame they are made on; a size the user chose stays, and
// without a frame (a project's missing fields) the classic pixel sizes stay.
TEST(NewLayerDefaults, FollowTheFrameTheyAreMadeOn) {
    const struct {
        QSize Frame;
        int FontSize, LineSpacing, LineWidth, ArrowSize;
    } cases[] = {
        {QSize(1280, 720), 36, 20, 2, 16}, // text 5 % of the height, line 0.3 %, head ∝ width
        {QSize(1920, 1080), 54, 30, 3, 24},
        {QSize(426, 240), 12, 7, 1, 5}, // the line at least 1 pixel
        {QSize(), 18, 10, 2, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.Frame.width()).arg(c.Frame.height()).toStdString());
        QRandomGenerator random(1);
        const auto text = NewTextLayer({QStringLiteral("A")}, TTextStyleValues{}, random, c.Frame);
        EXPECT_EQ(text->ReferenceSize, c.Frame);
        EXPECT_EQ(text->FontSize, c.FontSize);
        EXPECT_EQ(text->LineSpacing, c.LineSpacing);
        TTextStyleValues chosen;
        chosen.FontSizeText = QStringLiteral("24");
        chosen.LineSpacing = 3;
        const auto own = NewTextLayer({QStringLiteral("A")}, chosen, random, c.Frame);
        EXPECT_EQ(own->FontSize, 24);
        EXPECT_EQ(own->LineSpacing, 3);

        TShapeControls controls;
        controls.ShapeKind = skLine;
        const auto line = NewShapeLayer(controls, c.Frame);
        EXPECT_EQ(line->ReferenceSize, c.Frame);
        EXPECT_EQ(line->LineWidth, c.LineWidth);
        EXPECT_EQ(line->ArrowSize, c.ArrowSize);
        controls.LineWidth = 5;
        controls.LineArrowSize = 30;
        const auto wide = NewShapeLayer(controls, c.Frame);
        EXPECT_EQ(wide->LineWidth, 5);
        EXPECT_EQ(wide->ArrowSize, 30);

        const TFastBMP none;
        EXPECT_EQ(NewImageLayer(none, none, QString(), random, c.Frame)->ReferenceSize, c.Frame);
    }
}
