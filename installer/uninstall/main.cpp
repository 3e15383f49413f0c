// unin00000: removes the installation it sits in, as listed by "Uninstall.txt" beside it.
#include <QApplication>

#include "InstallPlaces.h"
#include "Uninstaller.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Uninstall"));
    return Uninstaller::Run(QApplication::applicationDirPath() + u'/', SystemPlaces());
}
