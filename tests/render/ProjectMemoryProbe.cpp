// Draws watermark projects onto a 426×240 frame and reports how much memory each needed: the
// first project given is an ordinary one that loads the fonts and the like; for every later one
// the probe prints "<kB> <file>", how far the process's peak resident memory has risen above
// where it stood after the first, or "refused <file>: <reason>". Each project is drawn three
// times, half a second apart. Run by ProjectBoundsTest in a process of its own, so that nothing
// else the tests did counts.
#include <cstdio>

#include <sys/resource.h>

#include <QGuiApplication>

#include "layers/Layer.h"
#include "pipeline/WatermarkProject.h"

namespace {

// A draw that runs away fails here at once instead of pushing the machine into swap.
constexpr rlim_t kAddressSpace = rlim_t{4} << 30;

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Draws the project at `path`; false with the reason printed when it does not load.
bool Draw(const char* path) {
    const TProjectLoad load = LoadProject(QString::fromLocal8Bit(path));
    if (!load.Project) {
        std::printf("refused %s: %s\n", path, qPrintable(load.Error));
        return false;
    }
    for (const int64_t time : {0, 500000, 1000000}) {
        TFastBMP frame(426, 240, 4);
        frame.FillColor(40, 90, 140);
        DrawLayers(load.Project->Layers, frame, true, time);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const rlimit limit{kAddressSpace, kAddressSpace};
    setrlimit(RLIMIT_AS, &limit);
    QGuiApplication application(argc, argv);
    if (argc < 2 || !Draw(argv[1])) {
        return 2;
    }
    const long baseline = PeakKilobytes();
    for (int i = 2; i < argc; ++i) {
        if (Draw(argv[i])) {
            std::printf("%ld %s\n", PeakKilobytes() - baseline, argv[i]);
        }
        std::fflush(stdout);
    }
    return 0;
}
