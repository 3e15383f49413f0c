// The wizard's rules without its window: the default destination, the installation folder made
// from the destination text, the free-space label and the application-menu folder list.
// Plain functions; the free space and the folder list read the file system. Any thread.
#pragma once

#include <QString>
#include <QStringList>

#include "InstallPlaces.h"

namespace WizardLogic {
// "/opt/Norvane Soft" for an administrator, else the documents folder + "/Norvane Soft".
QString DefaultDestination(const TInstallPlaces& places);
// Documents folder + "/Norvane Lumetra": what the installer proposes after a failure.
QString FallbackDestination(const TInstallPlaces& places);
// The destination text with one separator added when it lacks one, + "Norvane Lumetra" + "/".
QString InstallFolder(const QString& destination);
// "Space available: N.NN MB" for the file system holding the typed folder (its nearest existing
// parent); empty for a relative path or when no free space can be learnt.
QString FreeSpaceLabel(const QString& typedFolder);
// The label for a number of free bytes; empty unless it is above 0.
QString FreeSpaceText(qint64 freeBytes);
// The sub-folders directly in the application menu's folder, sorted by name.
QStringList MenuFolders(const QString& applicationsFolder);
// What a click on a listed menu folder puts into the menu-folder box.
QString MenuFolderChoice(const QString& listedFolder);
inline QString DefaultMenuFolder() {
    return QStringLiteral("Norvane Soft/Norvane Lumetra");
}
} // namespace WizardLogic
