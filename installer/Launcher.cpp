#include "Launcher.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace Launcher {

QString QuotedExecArgument(const QString& value) {
    QString quoted;
    for (const QChar c : value) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    // The desktop entry's own escaping comes on top of the Exec quoting, and '%' starts a field code.
    return quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("%%"));
}

namespace {
QString Escaped(const QString& value) {
    QString escaped = value;
    return escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
}
} // namespace

QString DesktopEntry(const QString& target, const QString& name, const QString& iconFile) {
    QString entry = QStringLiteral("[Desktop Entry]\nVersion=1.0\nName=") + Escaped(name) + u'\n';
    const QFileInfo info(target);
    if (target.contains(QStringLiteral("://")) || !info.isExecutable() || info.isDir()) {
        const QString url =
            target.contains(QStringLiteral("://")) ? target : QUrl::fromLocalFile(target).toString();
        entry += QStringLiteral("Type=Link\nURL=") + Escaped(url) + u'\n';
    } else {
        entry += QStringLiteral("Type=Application\nExec=") + QuotedExecArgument(target) +
                 QStringLiteral("\nPath=") + Escaped(info.path()) + QStringLiteral("\nTerminal=false\n");
    }
    if (!iconFile.isEmpty()) {
        entry += QStringLiteral("Icon=") + Escaped(iconFile) + u'\n';
    }
    return entry;
}

void WriteShortcut(const QString& target, const QString& launcherFile, const QString& iconFile) {
    if (!launcherFile.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive)) {
        throw TLauncherError("EXT name only is 'DESKTOP'!");
    }
    const QString name = QFileInfo(launcherFile).completeBaseName();
    // Replace the file itself, never what a link of that name points to.
    if (QFileInfo(launcherFile).isSymLink()) {
        QFile::remove(launcherFile);
    }
    QFile file(launcherFile);
    const QByteArray text = DesktopEntry(target, name, iconFile).toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        throw TLauncherError(("Unable to write " + launcherFile).toStdString());
    }
    // Desktops run only launchers marked executable.
    file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

} // namespace Launcher
