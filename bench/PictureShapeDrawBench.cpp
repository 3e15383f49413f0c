// Drawing a picture or a shape watermark onto a 1920×1080 player/encoder frame (32-bit), against
// copying that frame once, measured in the same run. Run: <build>/bench/picture_shape_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include <QImage>
#include <QTemporaryDir>

#include "layers/ImageLayer.h"
#include "layers/SignLayer.h"

namespace {

TFastBMP TestFrame() {
    TFastBMP frame(1920, 1080, 4);
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width() * 4; ++x) {
            frame.Row(y)[x] = static_cast<uint8_t>(x + y);
        }
    }
    return frame;
}

// A 300 × 100 PNG with a soft transparent edge, written once for the run.
const QString& PicturePath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage image(300, 100, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = std::min({255, x * 8, y * 8, (299 - x) * 8, (99 - y) * 8});
                image.setPixel(x, y, qRgba(x % 256, y * 2, 128, alpha));
            }
        }
        const QString file = dir.filePath("logo.png");
        image.save(file);
        return file;
    }();
    return path;
}

std::unique_ptr<TImageLayer> PictureLayer(int64_t rotation) {
    auto layer = std::make_unique<TImageLayer>(TFastBMP(), PicturePath(), TFastBMP());
    layer->X = 60;
    layer->Y = 70;
    layer->ScaleW = layer->ScaleH = 100;
    layer->Opacity = 220;
    layer->Rotation = rotation;
    return layer;
}

void DrawRepeatedly(benchmark::State& state, TLayer& layer) {
    TFastBMP frame = TestFrame();
    // The steady state: what a layer keeps between frames is built by the first draws.
    layer.Draw(frame, true, 0);
    layer.Draw(frame, true, 0);
    for (auto _ : state) {
        layer.Draw(frame, true, 0);
        benchmark::ClobberMemory();
    }
}

void BM_FrameCopy(benchmark::State& state) {
    const TFastBMP frame = TestFrame();
    TFastBMP copy(frame.Width(), frame.Height(), 4);
    const size_t bytes = static_cast<size_t>(frame.Stride()) * frame.Height();
    for (auto _ : state) {
        std::memcpy(copy.Row(0), frame.Row(0), bytes);
        benchmark::ClobberMemory();
    }
}

void BM_Picture300x100(benchmark::State& state) {
    auto layer = PictureLayer(0);
    DrawRepeatedly(state, *layer);
}

void BM_Picture300x100Turned30(benchmark::State& state) {
    auto layer = PictureLayer(30);
    DrawRepeatedly(state, *layer);
}

// Tiled over the whole frame with a 20-pixel gap, straight (0) or turned (30).
void BM_PictureTiled(benchmark::State& state) {
    auto layer = PictureLayer(state.range(0));
    layer->Tiled = 1;
    layer->TileGap = 20;
    DrawRepeatedly(state, *layer);
}

void BM_FilledRectangleStroke3(benchmark::State& state) {
    TSignLayer layer(skRectangle);
    layer.Points = {{700 << 16, 400 << 16}, {1100 << 16, 700 << 16}};
    layer.Opacity = 200;
    layer.LineWidth = 3;
    layer.LineColor = qRgb(255, 200, 0);
    layer.Filled = true;
    layer.FillColor = qRgb(0, 100, 255);
    DrawRepeatedly(state, layer);
}

} // namespace

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Picture300x100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Picture300x100Turned30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureTiled)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilledRectangleStroke3)->Unit(benchmark::kMicrosecond);
