// The effect pass on a 1920×1080 32-bit frame (as the encoder hands it over), each effect alone at
// a typical value, against copying the frame once. Run: build/bench/effects_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "layers/EffectPass.h"
#include "media/DecoderFilmSource.h"
#include "media/engine/Engine.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

TFastBMP PatternFrame() {
    TFastBMP frame(kWidth, kHeight, 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth * 4; ++x) {
            frame.Row(y)[x] = static_cast<uint8_t>(x * 7 + y * 3);
        }
    }
    return frame;
}

// Film pictures made up front, so the pass is measured without decoding.
class TMemoryFilm : public TFilmFrameSource {
public:
    TMemoryFilm() : pictures_(8, TFastBMP(320, 240)) {
        for (size_t i = 0; i < pictures_.size(); ++i) {
            pictures_[i].Fill(static_cast<uint8_t>(220 + i * 4));
        }
    }
    bool DecodeNextPicture() override {
        current_ = (current_ + 1) % pictures_.size();
        return true;
    }
    bool AtEnd() const override { return false; }
    bool Rewind() override { return true; }
    bool CopyPicture(TFastBMP& target) override {
        target = pictures_[current_];
        return true;
    }

private:
    std::vector<TFastBMP> pictures_;
    size_t current_ = 0;
};

void BM_FrameCopy(benchmark::State& state) {
    const TFastBMP frame = PatternFrame();
    TFastBMP copy(kWidth, kHeight, 4);
    const size_t bytes = static_cast<size_t>(frame.Stride()) * frame.Height();
    for (auto _ : state) {
        std::memcpy(copy.Row(0), frame.Row(0), bytes);
        benchmark::ClobberMemory();
    }
}

void RunPass(benchmark::State& state, const TEffectSettings& settings, TFilmFrameSource* film = nullptr) {
    TFastBMP frame = PatternFrame();
    TEffectPass pass(settings);
    pass.SetFilm(film);
    pass.SeedRandom(1);
    for (auto _ : state) {
        pass.ApplyEffects(frame, true);
        benchmark::ClobberMemory();
    }
}

void BM_Effect(benchmark::State& state, int32_t TEffectSettings::*field, int32_t value) {
    TEffectSettings settings;
    settings.*field = value;
    RunPass(state, settings);
}

void BM_AllZero(benchmark::State& state) {
    RunPass(state, TEffectSettings{});
}

void BM_OldFilm5(benchmark::State& state) {
    TMemoryFilm film;
    TEffectSettings settings;
    settings.OldFilm = 5;
    RunPass(state, settings, &film);
}

// The same with the generated clip decoded by the media engine, two pictures per frame.
void BM_OldFilm5_GeneratedClip(benchmark::State& state) {
    TDecoderFilmSource film(MediaEngineInstance()->NewDecoder());
    if (!film.Open(QString(LUMETRA_DATA_DIR) + "/" + kOldFilmClipName)) {
        state.SkipWithError("the old-film clip is missing; build the oldfilm_clip target");
        return;
    }
    TEffectSettings settings;
    settings.OldFilm = 5;
    RunPass(state, settings, &film);
}

} // namespace

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllZero)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, FlipH, &TEffectSettings::FlipH, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, FlipV, &TEffectSettings::FlipV, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, Lightness60, &TEffectSettings::Lightness, 60)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, Contrast60, &TEffectSettings::Contrast, 60)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, Saturation60, &TEffectSettings::Saturation, 60)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, Mosaic10, &TEffectSettings::Mosaic, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, Blur3, &TEffectSettings::Blur, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, Sharpen2, &TEffectSettings::Sharpen, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, Emboss, &TEffectSettings::Emboss, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, Noise40, &TEffectSettings::Noise, 40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OldFilm5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OldFilm5_GeneratedClip)->Unit(benchmark::kMicrosecond);
