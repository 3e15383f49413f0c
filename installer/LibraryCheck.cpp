#include "LibraryCheck.h"

#include <dlfcn.h>

namespace LibraryCheck {

bool Resolves(const QString& soname) {
    void* handle = dlopen(soname.toLocal8Bit().constData(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);
    return true;
}

QStringList MissingPackages(const QList<TRequiredLibrary>& libraries) {
    QStringList packages;
    for (const TRequiredLibrary& library : libraries) {
        if (!Resolves(library.Soname) && !packages.contains(library.Package)) {
            packages << library.Package;
        }
    }
    return packages;
}

} // namespace LibraryCheck
