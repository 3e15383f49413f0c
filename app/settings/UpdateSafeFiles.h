// File operations of the update that never follow a symbolic link: a link inside the program
// folder must not let a download or an installed file land outside it. Folders are made one step
// at a time and then resolved, and must resolve to exactly where their text says; files are
// created new with O_NOFOLLOW. Plain functions, any thread.
#pragma once

#include <sys/types.h>

#include <optional>

#include <QByteArray>
#include <QString>

namespace UpdateSafeFiles {
// The resolved path of `folder` with a trailing '/', or empty when it does not exist.
QString Resolved(const QString& folder);

// True when every step of `relative` (a '/'-separated path below `root`) that exists is a real
// folder (the last one: a regular file), none a link. Creates nothing.
bool FreeOfLinks(const QString& root, const QString& relative);

// Makes `relativeFolder` (may be empty) inside `root`, one step at a time, refusing links and
// anything that is not a folder. Returns the folder's resolved path with a trailing '/' when it
// is exactly the resolved root + relativeFolder, else empty (errno says why).
QString MakeFolderInside(const QString& root, const QString& relativeFolder);

// Creates the new file `path` for writing (it must not exist; a link in its place fails): the
// descriptor, or -1 with errno set.
int CreateNew(const QString& path, mode_t mode);

// Writes `data` into the new file `path`; false (and nothing left behind) on any failure.
bool WriteNew(const QString& path, const QByteArray& data, mode_t mode);

// The bytes of the regular file `path`, read without following a link; empty when it is not a
// regular file, cannot be read or is larger than `limit`.
std::optional<QByteArray> ReadRegular(const QString& path, qint64 limit);

// Removes `path` and everything below it without following any link (a link in its place is
// removed itself). True when nothing is left.
bool RemoveTree(const QString& path);
} // namespace UpdateSafeFiles
