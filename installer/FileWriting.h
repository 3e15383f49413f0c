// Writing files whole or not at all, and writing payload files inside the installation folder
// without ever leaving it: the name must be a safe relative path, the folders on the way must
// resolve inside the installation folder (a link planted there cannot redirect the write), and a
// link in the file's place is replaced rather than followed. Main thread only.
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>

namespace FileWriting {
// Writes `bytes` to `path` through a new file beside it that is renamed over `path` only once
// every byte is written and closed without error, so a full disk or a failing write leaves an
// older file of that name exactly as it was and no partial file behind. A link at `path` is
// replaced, never followed. `syncToDisk` also flushes the new file to the disk before the rename
// (for small files that must survive a crash whole). False with `error` saying what failed.
bool ReplaceFile(const QString& path, const QByteArray& bytes, mode_t mode, bool syncToDisk,
                 QString* error = nullptr);

// Writes `bytes` to folder + name with ReplaceFile, creating missing folders; programs get mode
// 0755, other files 0644. False when refused or when the write fails, with `error` saying why.
bool WriteInside(const QString& folder, const QString& name, const QByteArray& bytes, bool executable,
                 QString* error = nullptr);

// Makes folder + relative with its missing parents, refusing when a link on the way (or the folder
// itself being a link) leads out of `folder`.
bool MakeFolderInside(const QString& folder, const QString& relative);

// True when `path` lies inside `root` once every link on the way to its parent (or to the nearest
// existing ancestor of a parent that does not exist) is resolved.
bool ResolvesInside(const QString& root, const QString& path);
} // namespace FileWriting
