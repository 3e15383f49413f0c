// One installation from a setup file's payload into a folder, without the pause between files and
// without windows, for bench/install_bench.py: install_run <setup file> <destination>
// The launchers, uninstall list and entry go to the destination's "home" folder. Prints the
// installation's own time (opening and checking the payload, the library check and the run) in
// milliseconds; the process's start-up with its window system is left out.
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>

#include "InstallRun.h"
#include "Payload.h"

namespace {
class THeadlessView : public TInstallView {
public:
    void ShowPage(int) override {}
    void SetDestination(const QString&, bool) override {}
    void ShowCurrentFile(const QString&) override {}
    void SetProgress(int, int, int) override {}
    void ProcessEvents() override {}
    void Wait(std::chrono::milliseconds) override {}
    QWidget* MessageParent() override { return nullptr; }
};
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: install_run <setup file> <destination>\n");
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    QString error;
    const auto payload = TPayload::Open(QString::fromLocal8Bit(argv[1]), error);
    if (!payload) {
        std::fprintf(stderr, "install_run: %s\n", qPrintable(error));
        return 1;
    }
    const QString destination = QString::fromLocal8Bit(argv[2]);
    TInstallPlaces places;
    places.Documents = destination + "/home/Documents";
    places.Applications = destination + "/home/applications";
    places.Desktop = destination + "/home/Desktop";
    places.Config = destination + "/home/config";
    THeadlessView view;
    TInstallRun run(*payload, places, view);
    run.SetFilePause(std::chrono::milliseconds(0));
    if (run.Run({destination, "Norvane Soft/Norvane Lumetra", false, true}) != TInstallOutcome::Finished) {
        return 1;
    }
    std::printf("%.3f\n", clock.nsecsElapsed() / 1e6);
    return 0;
}
