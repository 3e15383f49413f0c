/*
 * Builds the set of folders an installation uses, from the running user's XDG folders or from the
 * shared folders when the process runs as root.
 */
#include "InstallPlaces.h"

#include <unistd.h>

#include <QStandardPaths>

// The user's places are taken by value and only Applications and Config are replaced for an
// administrator; ProgramFiles, Documents and Desktop stay the user's own.
TInstallPlaces PlacesFor(bool administrator, TInstallPlaces user, const TSharedPlaces& shared) {
    user.Administrator = administrator;
    if (administrator) {
        user.Applications = shared.Applications;
        user.Config = shared.Config;
    }
    return user;
}

TInstallPlaces SystemPlaces() {
    TInstallPlaces user;
    user.ProgramFiles = QStringLiteral("/opt");
    user.Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    user.Applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    user.Desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    user.Config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const TSharedPlaces shared{QStringLiteral("/usr/local/share/applications"), QStringLiteral("/etc/xdg")};
    // An effective user id of 0 is what makes the user an administrator here.
    return PlacesFor(geteuid() == 0, user, shared);
}
