// Writing one payload file inside the installation folder without ever leaving it: the name must
// be a safe relative path, the folders on the way must resolve inside the installation folder (a
// link planted there cannot redirect the write), and a link in the file's place is replaced rather
// than followed. Main thread only.
#pragma once

#include <QByteArray>
#include <QString>

namespace FileWriting {
// Writes `bytes` to folder + name, replacing an existing file of that name, creating missing
// folders; programs get mode 0755. False when refused or when the write fails (for example a
// program that is running).
bool WriteInside(const QString& folder, const QString& name, const QByteArray& bytes, bool executable);

// Makes folder + relative with its missing parents, refusing when a link on the way (or the folder
// itself being a link) leads out of `folder`.
bool MakeFolderInside(const QString& folder, const QString& relative);

// True when `path` lies inside `root` once every link on the way to its parent (or to the nearest
// existing ancestor of a parent that does not exist) is resolved.
bool ResolvesInside(const QString& root, const QString& path);
} // namespace FileWriting
