// Drawing a text layer onto a 1920×1080 encoder frame (32-bit), against copying that frame once
// in the same run. Run: build/bench/text_layer_bench
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstring>
#include <memory>

#include "BenchLayers.h"
#include "layers/TextLayer.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

TFastBMP NewFrame() {
    TFastBMP frame(kWidth, kHeight, 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth * 4; ++x) {
            frame.Row(y)[x] = static_cast<uint8_t>(x + y);
        }
    }
    return frame;
}

// The benchmarks' two-line layer (the editor's defaults cover the outline, arc and scrolling
// values) with a wider scrolling window.
std::unique_ptr<TTextLayer> NewLayer() {
    auto layer = TwoLineTextLayer();
    layer->ScrollWindow = 600;
    return layer;
}

void DrawFrames(benchmark::State& state, TTextLayer& layer) {
    TFastBMP frame = NewFrame();
    int64_t time = 0;
    // The steady state: what a layer keeps between frames is built by the first draws.
    for (int warmUp = 0; warmUp < 2; ++warmUp, time += 40000) {
        layer.Draw(frame, true, time);
    }
    for (auto _ : state) {
        layer.Draw(frame, true, time);
        time = (time + 40000) % (10LL * 1000000); // 25 frames per second, a 10 s clip over and over
        benchmark::ClobberMemory();
    }
}

void BM_FrameCopy(benchmark::State& state) {
    const TFastBMP frame = NewFrame();
    TFastBMP copy(kWidth, kHeight, 4);
    const size_t bytes = static_cast<size_t>(frame.Stride()) * kHeight;
    for (auto _ : state) {
        std::memcpy(copy.Row(0), frame.Row(0), bytes);
        benchmark::ClobberMemory();
    }
}

void BM_TextPlainShadow(benchmark::State& state) {
    auto layer = NewLayer();
    DrawFrames(state, *layer);
}

// Moving every frame by key frames, a few pixels a frame on a slant (as the conversion benchmark's
// moving scenario does): each quarter-pixel phase is rendered once, then only laid.
void BM_TextPlainShadowMoving(benchmark::State& state) {
    auto layer = NewLayer();
    layer->KeyTime = 0;
    layer->X = 5;
    layer->Y = 20;
    layer->AddKeyFrame();
    layer->KeyTime = 10LL * 1000000;
    layer->X = 50;
    layer->Y = 90;
    layer->AddKeyFrame();
    DrawFrames(state, *layer);
}

// Fading every frame: only the opacity changes, so nothing is rendered again.
void BM_TextPlainShadowFading(benchmark::State& state) {
    auto layer = NewLayer();
    layer->KeyTime = 0;
    layer->Opacity = 0;
    layer->AddKeyFrame();
    layer->KeyTime = 10LL * 1000000;
    layer->Opacity = 255;
    layer->AddKeyFrame();
    DrawFrames(state, *layer);
}

// A timecode burn-in: the second line's last digits change every frame; only they are repainted.
void BM_TextPlainShadowTimecode(benchmark::State& state) {
    auto layer = NewLayer();
    layer->Lines = QStringList{"Lumetra watermark", "TC {timecode}"};
    auto values = std::make_shared<TTextFieldValues>();
    values->FramesPerSecond = 25;
    layer->FieldValues = values;
    DrawFrames(state, *layer);
}

void BM_TextPlainOutline(benchmark::State& state) {
    auto layer = NewLayer();
    layer->Stroke = true;
    layer->StrokeWidth = 2;
    layer->StrokeFill = true;
    DrawFrames(state, *layer);
}

void BM_TextScrolling(benchmark::State& state) {
    auto layer = NewLayer();
    layer->Scrolling = true;
    layer->ScrollLoop = true;
    layer->FadeIn = layer->FadeOut = true;
    DrawFrames(state, *layer);
}

void BM_TextTiled(benchmark::State& state) {
    auto layer = NewLayer();
    layer->Tiled = 1;
    layer->TileGap = 20;
    layer->Rotation = static_cast<int>(state.range(0));
    DrawFrames(state, *layer);
}

// Turning by a degree every frame (key frames 1° → 3601° over 144 s): nothing can be kept.
void BM_TextTiledTurning(benchmark::State& state) {
    auto layer = NewLayer();
    layer->Tiled = 1;
    layer->TileGap = 20;
    layer->KeyTime = 0;
    layer->Rotation = 1;
    layer->AddKeyFrame();
    layer->KeyTime = 144LL * 1000000;
    layer->Rotation = 3601;
    layer->AddKeyFrame();
    DrawFrames(state, *layer);
}

} // namespace

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextPlainShadow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextPlainShadowMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextPlainShadowFading)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextPlainShadowTimecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextPlainOutline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextScrolling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextTiled)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextTiledTurning)->Unit(benchmark::kMicrosecond);

// Fonts need a QGuiApplication, so this benchmark brings its own main.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
