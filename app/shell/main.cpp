// The Lumetra program.
#include <QApplication>

#include "platform/RuntimeFolder.h"
#include "shell/StartUp.h"

int main(int argc, char* argv[]) {
    // The runtime folder is prepared before the QApplication exists; RunLumetra's result becomes
    // the exit code.
    EnsureRuntimeFolder();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lumetra"));
    return RunLumetra(TStartUpSettings());
}
