// Start-up of the application. Until the main window lands this opens an empty window with the
// program's title, so the run command has something to show.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include "media/MediaLibrary.h"
#include "platform/ProgramFolder.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The media engine and the FFmpeg and SDL libraries it needs; without them nothing can work.
    TMediaEngine* mediaEngine = LoadMediaEngine(ProgramFolder() + QStringLiteral("Data"));
    if (mediaEngine == nullptr) {
        QMessageBox::information(nullptr, QStringLiteral("Tips"),
                                 QStringLiteral("Can not find required files, please reinstall!"));
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Norvane Lumetra"));
    window.resize(640, 480);
    window.show();
    return application.exec();
}
