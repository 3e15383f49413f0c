// Freedesktop launchers (".desktop" files) standing in for shell links. Every launcher names the
// installation it belongs to, so that the uninstaller removes only its own. Main thread only.
#pragma once

#include <stdexcept>

#include <QString>

// A launcher that cannot be written; what() says why.
class TLauncherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TLauncherKind {
    Missing, // nothing of that name
    Ours,    // a launcher written for the installation asked about
    Other    // anything else: another program's launcher, a user's file, a link, a folder
};

namespace Launcher {
// The key naming the installation folder a launcher was written for.
inline constexpr char FolderKey[] = "X-Norvane-Lumetra-Folder";

// The launcher text for `target`: a web address or a file that is not a program becomes a link
// ("Type=Link"), a program an application started in its own folder. `name` is the shown name;
// `installationFolder` is recorded under FolderKey.
QString DesktopEntry(const QString& target, const QString& name, const QString& iconFile,
                     const QString& installationFolder);

// Writes the launcher for `target` to `launcherFile`, named after the file without ".desktop",
// replacing a file of that name whole (see FileWriting::ReplaceFile). The name must end in
// ".desktop" (any letter case); otherwise throws "EXT name only is 'DESKTOP'!". Throws
// TLauncherError when the file cannot be written.
void WriteShortcut(const QString& target, const QString& launcherFile, const QString& iconFile,
                   const QString& installationFolder);

// What `launcherFile` is, judged without following a link: Ours only for a regular ".desktop" file
// holding a desktop entry that names `installationFolder` under FolderKey.
TLauncherKind Inspect(const QString& launcherFile, const QString& installationFolder);

// The text `value` quoted as one argument of an Exec line, escaped for a desktop entry.
QString QuotedExecArgument(const QString& value);
} // namespace Launcher
