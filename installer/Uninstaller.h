// The uninstaller's logic: reads "Uninstall.txt", refuses a list that names anything this
// installation did not write, removes the listed files and launchers, then the listed folders
// deepest first (only the empty ones), and removes the uninstall entry. It removes only files
// inside the installation folder and launchers that name this installation (see
// Launcher::Inspect), wherever the list says they are; nothing is ever followed through a symbolic
// link, and a link leading out of the installation folder is not ours to remove. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "InstallPlaces.h"

struct TPlannedFolder {
    QString Path;
    bool Listed = true; // named by the list; the folders we only tidy up are never reported as kept
};

struct TUninstallPlan {
    QStringList Files;             // in listed order
    QList<TPlannedFolder> Folders; // deepest first
    QStringList Refused;           // listed items that are not ours; a plan with any is not carried out
};

struct TUninstallReport {
    QStringList Kept; // listed files and folders still there afterwards
};

namespace Uninstaller {
// `folder` is the installation folder (with its trailing separator). Files must lie inside it or be
// launchers that name it; folders must lie inside it or inside the application menu's root of
// `places` (the menu folder, removed with its parents below that root when they are empty).
// Example/User and the installation folder's own parent when named after the maker or the product
// are tidied up too, when empty.
TUninstallPlan Plan(const QStringList& lines, const QString& folder, const TInstallPlaces& places);
TUninstallReport CarryOut(const TUninstallPlan& plan);
// Removes the uninstall entry when it names this installation folder.
void RemoveEntry(const QString& folder, const TInstallPlaces& places);

// False when this user may not change the installation folder (an installation for all users run
// by an ordinary user).
bool MayChange(const QString& folder);

QString ConfirmQuestion();
QString RefusedMessage(const QStringList& refused);
QString DoneMessage(const TUninstallReport& report);
QString MissingListMessage();
QString NeedsAdministratorMessage(const QString& folder);

// The whole uninstallation with its questions and messages, for the installation in `folder`.
// Returns the program's exit code.
int Run(const QString& folder, const TInstallPlaces& places);
} // namespace Uninstaller
