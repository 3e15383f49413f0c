#include "InstallPlaces.h"

#include <unistd.h>

#include <QStandardPaths>

TInstallPlaces SystemPlaces() {
    TInstallPlaces places;
    places.Administrator = geteuid() == 0;
    places.ProgramFiles = QStringLiteral("/opt");
    places.Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    places.Applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    places.Desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    places.Config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return places;
}
