/*
 * Gives the help manual's path and the latest-version page address fixed at build time.
 */
#include "shell/ShellLinks.h"

QString LatestVersionPage() {
    return QStringLiteral(LUMETRA_LATEST_VERSION_PAGE);
}

QString HelpManualPath(const QString& programFolder) {
    return programFolder + QStringLiteral("Help.html");
}
