/*
 * Builds the text of desktop entries, writes launchers through FileWriting::ReplaceFile, and
 * recognises launchers written for a given installation. DesktopEntry records the installation
 * folder with the same escaping FolderLine uses, and Inspect looks for that exact line, so a
 * launcher counts as ours only when both were given the same folder text.
 */
#include "Launcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "FileWriting.h"

namespace Launcher {

// Quotes the value for the Exec line, then escapes it again for the entry. For example, 50%$
// becomes "50%\$" after the Exec quoting, and "50%%\\$" once backslashes and the percent sign are
// doubled.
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
// Only backslashes and line breaks are escaped, which keeps each value on one line of the entry.
QString Escaped(const QString& value) {
    QString escaped = value;
    return escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
}

QString FolderLine(const QString& installationFolder) {
    return QLatin1String(FolderKey) + u'=' + Escaped(installationFolder);
}

// Launchers we write are a few hundred bytes; anything far larger is not one of ours.
constexpr qint64 LargestLauncher = 64 * 1024;

enum class TFileState { Missing, Regular, Other };

// Reads a regular file without following a link; `text` holds its bytes when it is one.
TFileState ReadRegularFile(const QString& path, QByteArray& text) {
    // O_NOFOLLOW makes the open fail on a link, so the link is never read through; O_NONBLOCK
    // keeps the open from waiting on a pipe.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // Only a missing name counts as Missing; any other failure, a link included, counts as
        // Other.
        return errno == ENOENT ? TFileState::Missing : TFileState::Other;
    }
    struct stat status {};
    TFileState state = TFileState::Other;
    // Folders, devices and files over 64 KiB stay Other, and so does a file whose read comes back
    // short.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= LargestLauncher) {
        text.resize(qsizetype(status.st_size));
        const ssize_t read = ::read(descriptor, text.data(), size_t(text.size()));
        if (read == ssize_t(text.size())) {
            state = TFileState::Regular;
        }
    }
    ::close(descriptor);
    return state;
}
} // namespace

QString DesktopEntry(const QString& target, const QString& name, const QString& iconFile,
                     const QString& installationFolder) {
    QString entry = QStringLiteral("[Desktop Entry]\nVersion=1.0\nName=") + Escaped(name) + u'\n';
    const QFileInfo info(target);
    // Web addresses, files that are not executable and folders become links; only an executable
    // file that is not a folder becomes an application.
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
    return entry + FolderLine(installationFolder) + u'\n';
}

void WriteShortcut(const QString& target, const QString& launcherFile, const QString& iconFile,
                   const QString& installationFolder) {
    // The name is checked before anything is written, so a wrong name leaves the disk untouched.
    if (!launcherFile.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive)) {
        throw TLauncherError("EXT name only is 'DESKTOP'!");
    }
    const QString name = QFileInfo(launcherFile).completeBaseName();
    const QByteArray text = DesktopEntry(target, name, iconFile, installationFolder).toUtf8();
    QString error;
    // Desktops run only launchers marked executable.
    if (!FileWriting::ReplaceFile(launcherFile, text, 0755, true, &error)) {
        throw TLauncherError(error.toStdString());
    }
}

TLauncherKind Inspect(const QString& launcherFile, const QString& installationFolder) {
    QByteArray text;
    const TFileState state = ReadRegularFile(launcherFile, text);
    if (state == TFileState::Missing) {
        return TLauncherKind::Missing;
    }
    if (state != TFileState::Regular ||
        !launcherFile.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive)) {
        return TLauncherKind::Other;
    }
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    // split always yields at least one element, so first() is defined even for an empty file; the
    // folder line must match exactly, escaping included.
    const bool ours = lines.first() == u"[Desktop Entry]" && lines.contains(FolderLine(installationFolder));
    return ours ? TLauncherKind::Ours : TLauncherKind::Other;
}

} // namespace Launcher
