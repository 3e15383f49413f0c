// One fade step of a picture button: the blend of its normal and hover cells, which runs every
// 10 ms over the whole button while the mouse enters or leaves it.
#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>

#include "widgets/ButtonFade.h"

namespace {

QImage Cell(int width, int height, int seed) {
    QImage cell(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* row = cell.scanLine(y);
        for (int x = 0; x < width * 3; ++x) {
            row[x] = static_cast<uchar>((x * 7 + y * 13 + seed) & 0xFF);
        }
    }
    return cell;
}

void BM_BlendCells(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const QImage normal = Cell(width, height, 0);
    const QImage hover = Cell(width, height, 91);
    int level = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BlendCells(normal, hover, level));
        level = (level + 10) % 256;
    }
    state.SetBytesProcessed(state.iterations() * width * height * 3);
}

} // namespace

// A bottom-bar button, a large toolbar button, and a 434 × 408 area for scale.
BENCHMARK(BM_BlendCells)->Args({84, 30})->Args({105, 105})->Args({434, 408});
