// Media files made by the tests with Debian's ffmpeg CLI, shared by every suite that needs clips.
// Files are cached in a temporary folder per build, so test processes running side by side make
// each file once. Called from a test's thread; returns paths the caller does not own.
#pragma once

#include <QString>
#include <QStringList>

// The path of `name` in the cache folder `folderName` (under the system's temporary folder),
// made first with `ffmpeg -v error -y <arguments> <path>` when missing. When ffmpeg fails, the
// current test fails with ffmpeg's own message and the result is empty.
QString GeneratedMedia(const QString& folderName, const QString& name, const QStringList& arguments);
