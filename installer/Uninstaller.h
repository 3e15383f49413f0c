// The uninstaller's logic: reads "Uninstall.txt", refuses a list that names anything outside the
// installation folder and the launcher folders, removes the listed files and launchers, then the
// listed folders deepest first (only the empty ones), and removes the uninstall entry. Symbolic
// links are removed as links, never followed. Main thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "InstallPlaces.h"

struct TUninstallPlan {
    QStringList Files;   // in listed order
    QStringList Folders; // deepest first
    QStringList Refused; // listed paths outside the allowed folders; a plan with any is not carried out
};

struct TUninstallReport {
    QStringList Kept; // listed files and folders still there afterwards
};

namespace Uninstaller {
// `folder` is the installation folder (with its trailing separator); the allowed roots are it and
// the application-menu and desktop folders of `places`.
TUninstallPlan Plan(const QStringList& lines, const QString& folder, const TInstallPlaces& places);
TUninstallReport CarryOut(const TUninstallPlan& plan);
// Removes the uninstall entry when it names this installation folder.
void RemoveEntry(const QString& folder, const TInstallPlaces& places);

QString ConfirmQuestion();
QString RefusedMessage(const QStringList& refused);
QString DoneMessage(const TUninstallReport& report);
QString MissingListMessage();

// The whole uninstallation with its questions and messages, for the installation in `folder`.
// Returns the program's exit code.
int Run(const QString& folder, const TInstallPlaces& places);
} // namespace Uninstaller
