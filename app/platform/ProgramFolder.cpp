/*
 * Gives the executable's folder in native form with exactly one trailing separator.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

QString ProgramFolder() {
    return WithTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString WithTrailingSeparator(const QString& folder) {
    QString result = QDir::toNativeSeparators(folder);
    // Stripping stops at one character, so "/" stays "/", while "/opt/x//" becomes "/opt/x/".
    while (result.size() > 1 && result.endsWith(QDir::separator())) {
        result.chop(1);
    }
    return result.endsWith(QDir::separator()) ? result : result + QDir::separator();
}
