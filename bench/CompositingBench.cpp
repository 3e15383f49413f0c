// Laying a 400×100 watermark onto a 1920×1080 frame, against copying the frame once.
#include <benchmark/benchmark.h>

#include <cstring>

#include "layers/Compositing.h"

namespace {

// The frame, copy, source and mask are built and filled once per benchmark, before the timed loop,
// so only the copy or the blend is measured; the fill loops write Width() * 3 bytes a row.
struct Fixture {
    TFastBMP frame{1920, 1080};
    TFastBMP copy{1920, 1080};
    TFastBMP source{400, 100};
    TFastBMP mask{400, 100};

    Fixture() {
        for (int y = 0; y < frame.Height(); ++y) {
            for (int x = 0; x < frame.Width() * 3; ++x) {
                // The value is truncated to 8 bits: x = 300, y = 0 gives 44.
                frame.Row(y)[x] = static_cast<uint8_t>(x + y);
            }
        }
        for (int y = 0; y < source.Height(); ++y) {
            for (int x = 0; x < source.Width() * 3; ++x) {
                source.Row(y)[x] = static_cast<uint8_t>(x * 3 + y);
            }
        }
        // The mask holds 255 at every pixel.
        mask.Fill(255);
    }
};

void BM_FrameMemcpy(benchmark::State& state) {
    Fixture f;
    // One memcpy from Row(0) covers Stride() * Height() bytes, row padding included, which relies
    // on the rows lying back to back, Stride() apart.
    const size_t bytes = static_cast<size_t>(f.frame.Stride()) * f.frame.Height();
    for (auto _ : state) {
        std::memcpy(f.copy.Row(0), f.frame.Row(0), bytes);
        // ClobberMemory stops the compiler from treating the copied bytes as never read and
        // dropping the copy.
        benchmark::ClobberMemory();
    }
}

void BM_CompositeBlend(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        // The blend writes into f.frame itself, so each iteration starts from the previous
        // iteration's result rather than from a fresh frame.
        CompositeBlend(f.source, f.mask, f.frame, bmScreen, 200, 700, 900);
        benchmark::ClobberMemory();
    }
}

void BM_CompositeRotatedBlend30(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        CompositeRotatedBlend(f.source, f.mask, f.frame, bmScreen, true, 30, 200, 540, 960);
        benchmark::ClobberMemory();
    }
}

} // namespace

// Unit changes only how the results are printed, not what is timed.
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompositeBlend)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompositeRotatedBlend30)->Unit(benchmark::kMicrosecond);
