// "Uninstall.txt": the lines the installation run collects and the uninstaller reads back. Lines
// are full paths of written files, "<DIR>" + a folder the installation made (removed when empty)
// and "<SDIR>" + a folder with its trailing separator (the installation folder, the menu folder).
// Saved as UTF-8 with CR LF line ends. Plain values; Save and Load touch the file system.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace UninstallList {
inline constexpr char Title[] = "Norvane Lumetra Uninstall";
inline constexpr char DirMark[] = "<DIR>";
inline constexpr char SubDirMark[] = "<SDIR>";

// The folders the run creates inside the installation folder, in creation order.
QStringList CreatedFolders();
// The "<DIR>" folders in their listed order (Example/User is never listed: it holds the user's own
// pictures; the uninstaller removes it only when it is empty).
QStringList ListedFolders();
// The folders the run creates but does not list.
QStringList UnlistedFolders();

// Replaces the file whole (see FileWriting::ReplaceFile); false with `error` set when it cannot.
bool Save(const QString& path, const QStringList& lines, QString* error = nullptr);
// The lines of the file, or nullopt when it cannot be read or lacks the title line.
std::optional<QStringList> Load(const QString& path);
} // namespace UninstallList
