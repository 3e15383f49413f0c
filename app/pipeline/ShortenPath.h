// Shortening a file path for display: directory names are replaced by ".." from the file's end
// towards the root until the text fits. Pure function, any thread.
#pragma once

#include <QDir>
#include <QString>

// `path` shortened to at most `limit` characters where possible by replacing directory names with
// "..". When even that is too long, the first `limit` characters followed by "..". `separator` is
// the path separator to look for (the native one by default).
QString ShortenPath(const QString& path, int limit, QChar separator = QDir::separator());
