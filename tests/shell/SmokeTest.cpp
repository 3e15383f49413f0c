// Smoke test of the whole program on a real X display (run under xvfb-run): the start-up sequence
// with its splash, two clips added the way a drop adds them, a screenshot of the screen saved in
// the build tree, and a check that both clips' thumbnails are on it.
#include <cstdio>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>

#include "PromptRecorder.h"
#include "ShellFixtures.h"
#include "shell/MainWindow.h"
#include "shell/StartUp.h"

namespace {

// Pixels of the screenshot close to one of the clips' solid colours.
int CountColour(const QImage& shot, bool red) {
    int count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            const int strong = red ? c.red() : c.blue();
            const int others = red ? qMax(c.green(), c.blue()) : qMax(c.green(), c.red());
            count += strong > 150 && others < 60 ? 1 : 0;
        }
    }
    return count;
}

bool ShowsBothClips(const QImage& shot) {
    constexpr int kMostOfAThumbnail = 64 * 48 * 8 / 10;
    return CountColour(shot, true) >= kMostOfAThumbnail && CountColour(shot, false) >= kMostOfAThumbnail;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    TPromptRecorder prompts; // a message would block the run; none is expected
    QTemporaryDir programFolder;
    QFile::link(QStringLiteral(LUMETRA_TEST_DATA_DIR), programFolder.filePath("Data"));

    bool listed = false;
    bool seen = false;
    TStartUpSettings settings;
    settings.InstanceName = QStringLiteral("Lumetra_Smoke");
    settings.InstanceFolder = programFolder.path();
    settings.ProgramFolder = programFolder.path();
    settings.Running = [&](TForm1& window) {
        window.AddFiles({GeneratedClip("red.avi"), GeneratedClip("blue.avi")});
        listed = window.State().VideoList.size() == 2;
        QImage shot;
        const QDeadlineTimer deadline(10000);
        do {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            shot = window.screen()->grabWindow(0).toImage();
            seen = ShowsBothClips(shot);
        } while (!seen && !deadline.hasExpired());
        shot.save(QStringLiteral(LUMETRA_SMOKE_SCREENSHOT));
        window.close();
    };
    const int exitCode = RunLumetra(settings);

    std::printf("exit %d, listed %d, thumbnails seen %d, messages %lld, screenshot %s\n", exitCode, listed,
                seen, static_cast<long long>(prompts.Messages.size()), LUMETRA_SMOKE_SCREENSHOT);
    return exitCode == 0 && listed && seen && prompts.Messages.isEmpty() ? 0 : 1;
}
