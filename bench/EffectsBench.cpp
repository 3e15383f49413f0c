// The effect pass on a 1920×1080 32-bit frame (as the encoder hands it over), each effect alone at
// a typical value, against copying the frame once (a copy that stays in the cache: a reference
// for the kernels' own speed, not for what an effect costs in a conversion).
// The *_720p cases run the pass on 1280×720 frames the way a conversion does, one frame after
// another; with LUMETRA_BENCH_FRAMES naming a file of raw 1280×720 B,G,R,A frames they are those
// frames (bench/effects_vs_ffmpeg.py hands the same pictures to ffmpeg's own filters and prints the
// ratios). Run: build/bench/effects_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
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

constexpr int kSmallWidth = 1280;
constexpr int kSmallHeight = 720;

// The 720p frames: from LUMETRA_BENCH_FRAMES when it is set, else four made-up ones.
const std::vector<TFastBMP>& Frames720() {
    static const std::vector<TFastBMP> frames = [] {
        std::vector<TFastBMP> read;
        const char* file = std::getenv("LUMETRA_BENCH_FRAMES");
        std::ifstream raw(file != nullptr ? file : "", std::ios::binary);
        for (TFastBMP frame(kSmallWidth, kSmallHeight, 4); raw;) {
            for (int y = 0; y < kSmallHeight && raw; ++y) {
                raw.read(reinterpret_cast<char*>(frame.Row(y)), kSmallWidth * 4);
            }
            if (raw) {
                read.push_back(frame);
            }
        }
        const bool madeUp = read.empty();
        for (int i = 0; madeUp && i < 4; ++i) {
            TFastBMP frame(kSmallWidth, kSmallHeight, 4);
            for (int y = 0; y < kSmallHeight; ++y) {
                for (int x = 0; x < kSmallWidth * 4; ++x) {
                    frame.Row(y)[x] = static_cast<uint8_t>(x * 7 + y * 3 + i * 50);
                }
            }
            read.push_back(frame);
        }
        return read;
    }();
    return frames;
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

// The pass on the 720p frames in turn, each fresh (the copy into the work frame is not timed).
void RunPass720(benchmark::State& state, const TEffectSettings& settings, TFilmFrameSource* film = nullptr) {
    const std::vector<TFastBMP>& frames = Frames720();
    TFastBMP frame = frames[0];
    TEffectPass pass(settings);
    pass.SetFilm(film);
    pass.SeedRandom(1);
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(frame.Row(0), frames[next].Row(0), static_cast<size_t>(frame.Stride()) * frame.Height());
        next = (next + 1) % frames.size();
        state.ResumeTiming();
        pass.ApplyEffects(frame, true);
        benchmark::ClobberMemory();
    }
    state.counters["frames"] = static_cast<double>(frames.size());
}

// Scenario D of the conversion bench: contrast, sharpen and noise together.
void BM_ContrastSharpenNoise_720p(benchmark::State& state) {
    TEffectSettings settings;
    settings.Contrast = 60;
    settings.Sharpen = 2;
    settings.Noise = 40;
    RunPass720(state, settings);
}

void BM_Effect720(benchmark::State& state, int32_t TEffectSettings::*field, int32_t value) {
    TEffectSettings settings;
    settings.*field = value;
    RunPass720(state, settings);
}

void BM_OldFilm5_720p(benchmark::State& state) {
    TMemoryFilm film;
    TEffectSettings settings;
    settings.OldFilm = 5;
    RunPass720(state, settings, &film);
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
BENCHMARK(BM_ContrastSharpenNoise_720p)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Effect720, Contrast60_720p, &TEffectSettings::Contrast, 60)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Effect720, Sharpen2_720p, &TEffectSettings::Sharpen, 2)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Effect720, Noise40_720p, &TEffectSettings::Noise, 40)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Effect720, Blur3_720p, &TEffectSettings::Blur, 3)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_OldFilm5_720p)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
