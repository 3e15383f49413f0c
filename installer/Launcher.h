// Freedesktop launchers (".desktop" files) standing in for shell links. Main thread only.
#pragma once

#include <stdexcept>

#include <QString>

// A launcher that cannot be written; what() says why.
class TLauncherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace Launcher {
// The launcher text for `target`: a web address or a file that is not a program becomes a link
// ("Type=Link"), a program an application started in its own folder. `name` is the shown name.
QString DesktopEntry(const QString& target, const QString& name, const QString& iconFile);

// Writes the launcher for `target` to `launcherFile`, replacing a file of that name. The name must
// end in ".desktop" (any letter case); otherwise throws "EXT name only is 'DESKTOP'!". Throws
// TLauncherError when the file cannot be written.
void WriteShortcut(const QString& target, const QString& launcherFile, const QString& iconFile);

// The text `value` quoted as one argument of an Exec line, escaped for a desktop entry.
QString QuotedExecArgument(const QString& value);
} // namespace Launcher
