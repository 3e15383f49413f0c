#include "LibraryCheck.h"

#include <dlfcn.h>

#include <QProcess>
#include <QSet>

namespace LibraryCheck {

namespace {
// The sonames in the dynamic loader's cache ("ldconfig -p"); empty when it cannot be read.
QSet<QString> CachedSonames() {
    QProcess ldconfig;
    ldconfig.start(QStringLiteral("/sbin/ldconfig"), {QStringLiteral("-p")});
    QSet<QString> sonames;
    if (!ldconfig.waitForFinished(10000)) {
        return sonames;
    }
    for (const QByteArray& line : ldconfig.readAllStandardOutput().split('\n')) {
        const QByteArray trimmed = line.trimmed();
        const qsizetype space = trimmed.indexOf(' ');
        if (space > 0) {
            sonames.insert(QString::fromLocal8Bit(trimmed.left(space)));
        }
    }
    return sonames;
}
} // namespace

bool Resolves(const QString& soname) {
    void* handle = dlopen(soname.toLocal8Bit().constData(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);
    return true;
}

QStringList MissingPackages(const QList<TRequiredLibrary>& libraries) {
    // Loading every library to find out would cost far more than the copy itself: the loader's
    // cache answers for most, and only the others are tried for real (LD_LIBRARY_PATH and the like).
    const QSet<QString> cached = CachedSonames();
    QStringList packages;
    for (const TRequiredLibrary& library : libraries) {
        if (!cached.contains(library.Soname) && !Resolves(library.Soname) &&
            !packages.contains(library.Package)) {
            packages << library.Package;
        }
    }
    return packages;
}

} // namespace LibraryCheck
