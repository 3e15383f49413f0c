/*
 * Builds the main window title from the project file's name and the unsaved flag.
 */
#include "shell/WindowTitle.h"

#include <QFileInfo>

QString MainWindowTitle(const QString& projectFile, bool unsaved) {
    const QString program = QLatin1String(kProgramTitle);
    if (projectFile.isEmpty() && !unsaved) {
        return program;
    }
    const QString name =
        projectFile.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(projectFile).fileName();
    // A changed project at "/work/logo.lmp" gives "logo.lmp* - Norvane Lumetra"; no file but
    // unsaved changes gives "Untitled* - Norvane Lumetra".
    return name + (unsaved ? QStringLiteral("*") : QString()) + QStringLiteral(" - ") + program;
}
