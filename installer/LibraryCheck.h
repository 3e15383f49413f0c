// Whether the shared libraries the program needs resolve on this computer. The program's FFmpeg,
// SDL and Qt libraries come from Debian packages; the payload names each library with its package.
// Any thread.
#pragma once

#include <QList>
#include <QStringList>

#include "PayloadFormat.h"

namespace LibraryCheck {
// True when the dynamic loader finds `soname`.
bool Resolves(const QString& soname);
// The packages of the libraries that do not resolve, each named once, in listed order.
QStringList MissingPackages(const QList<TRequiredLibrary>& libraries);
} // namespace LibraryCheck
