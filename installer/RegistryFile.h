// The user's registry: an INI file under the XDG config folder with one section per key path
// ("[Software\Microsoft\Windows\CurrentVersion\Uninstall\NorvaneLumetra]") and "Name=value" lines
// for its string values. Section and value names are compared without regard to case; every other
// section and line of the file stays as it was. Main thread only.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

class TRegistryFile {
public:
    explicit TRegistryFile(QString path) : path_(std::move(path)) {}

    // "<config>/Norvane Soft/Registry.ini".
    static QString PathIn(const QString& configFolder);

    // Sets each value of `key` (creating the key and the file when missing); false when the file
    // cannot be written (Error() says why), and the file is then as it was.
    bool WriteValues(const QString& key, const QList<QPair<QString, QString>>& values);
    // The stored value, or a null string.
    QString ReadValue(const QString& key, const QString& name) const;
    // Removes the key with its values; true when it is gone (or never was there). A file left
    // without keys is removed, with its folder when that is empty.
    bool RemoveKey(const QString& key);
    // What the last failed change could not do.
    const QString& Error() const { return error_; }

private:
    QString path_;
    QString error_;
};

namespace UninstallEntry {
inline constexpr char Key[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NorvaneLumetra";
// The values of the uninstall entry of an installation in `folder` (with its trailing separator).
QList<QPair<QString, QString>> Values(const QString& folder);
} // namespace UninstallEntry
