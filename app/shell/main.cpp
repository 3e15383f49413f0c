// The Lumetra program.
#include <QApplication>

#include "shell/StartUp.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Lumetra"));
    return RunLumetra(TStartUpSettings());
}
