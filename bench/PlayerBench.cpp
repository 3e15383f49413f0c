// Plays a clip through the real preview player in real time (offscreen, SDL's dummy sound driver
// unless another is set) and prints what was shown and dropped, and how long the hook took.
//   player_bench CLIP PICTURES [PNG]
// PICTURES is how many pictures the clip holds (what is not shown was dropped). With PNG the hook
// draws a two-line text layer and a picture layer made from that file. Used by
// bench/player_bench.py, which also measures CPU time against ffmpeg. Not part of the test run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <vector>

#include <QGuiApplication>

#include "BenchLayers.h"
#include "layers/ImageLayer.h"
#include "layers/Layer.h"
#include "layers/TextLayer.h"
#include "media/engine/Engine.h"

namespace {

// What a display panel must at least do: take the picture. Counting is all this one does, so that
// the figures are the player's own.
class CountingSurface : public TPlayerSurface {
public:
    void Present(const TFastBMP&, const TLayout&) override { ++presented; }
    void Clear() override {}
    std::atomic<int> presented{0};
};

TLayerPtr PictureLayer(const QString& pngFile) {
    const TFastBMP none;
    auto layer = std::make_unique<TImageLayer>(none, pngFile, none);
    layer->X = 70;
    layer->Y = 70;
    layer->ScaleW = layer->ScaleH = 100;
    layer->Opacity = 220;
    return TLayerPtr(layer.release());
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(share * values.size()));
    return values[index];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: player_bench CLIP PICTURES [PNG]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        qputenv("SDL_AUDIODRIVER", "dummy");
    }
    QGuiApplication app(argc, argv);
    const QString clip = QString::fromLocal8Bit(argv[1]);
    const int pictures = std::atoi(argv[2]);
    const bool watermarks = argc > 3;

    TLayerList layers;
    if (watermarks) {
        InsertNewLayer(layers, PictureLayer(QString::fromLocal8Bit(argv[3])));
        InsertNewLayer(layers, TLayerPtr(TwoLineTextLayer().release()));
    }
    std::mutex timesMutex;
    std::vector<double> hookMs;
    QRect touched; // what the layers drew on, to show that they did
    std::unique_ptr<TFFPlayer> player = MediaEngineInstance()->NewPlayer();
    if (watermarks) {
        player->SetOnVideoHook([&](THookInfo& info) {
            const auto start = std::chrono::steady_clock::now();
            DrawLayers(layers, info.HookFrame, true, info.HookTime);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            std::lock_guard lock(timesMutex);
            hookMs.push_back(took.count());
            for (const TLayerPtr& layer : layers) {
                touched |= layer->TouchedArea;
            }
        });
    }
    int64_t durationUs = 0;
    player->SetOnFileOpen([&](TPlayerFileInfo& info) { durationUs = info.Duration; });
    player->SetOnState([&](TPlayerState state) {
        if (state == TPlayerState::End) {
            app.quit();
        }
    });
    CountingSurface surface;
    if (!player->Open(clip, &surface)) {
        std::fprintf(stderr, "cannot play %s\n", argv[1]);
        return 1;
    }
    app.exec();
    player->Stop(true);

    const int shown = surface.presented;
    std::printf("duration %.2f s, shown %d, dropped %d", durationUs / 1e6, shown, pictures - shown);
    if (watermarks) {
        const double mean =
            hookMs.empty() ? 0 : std::accumulate(hookMs.begin(), hookMs.end(), 0.0) / hookMs.size();
        std::printf(", hook mean %.2f ms, p99 %.2f ms, max %.2f ms, layers drew on %dx%d px", mean,
                    Percentile(hookMs, 0.99), Percentile(hookMs, 1.0), touched.width(), touched.height());
    }
    std::printf("\n");
    return 0;
}
