#include "GeneratedMedia.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

constexpr int kFfmpegTimeoutMs = 120000;

// Runs ffmpeg; empty when it succeeded, else what went wrong in its own words.
QString RunFfmpeg(const QStringList& arguments) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments);
    if (!ffmpeg.waitForFinished(kFfmpegTimeoutMs)) {
        ffmpeg.kill();
        ffmpeg.waitForFinished();
        return QStringLiteral("ffmpeg did not finish: ") + ffmpeg.errorString();
    }
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        const QString message = QString::fromLocal8Bit(ffmpeg.readAllStandardError()).trimmed();
        return QStringLiteral("ffmpeg exited with %1: %2").arg(ffmpeg.exitCode()).arg(message);
    }
    return {};
}

} // namespace

QString GeneratedMedia(const QString& folderName, const QString& name, const QStringList& arguments) {
    const QDir folder(QDir::temp().filePath(folderName));
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(name);
    if (QFile::exists(path)) {
        return path;
    }
    // Made under a private name with the same extension (ffmpeg picks the format from it), then
    // renamed, so parallel test processes never see half a file.
    const QString part =
        folder.filePath(QStringLiteral("part%1-%2").arg(QCoreApplication::applicationPid()).arg(name));
    const QString failure = RunFfmpeg(arguments + QStringList{part});
    if (!failure.isEmpty()) {
        QFile::remove(part);
        ADD_FAILURE() << "cannot make " << name.toStdString() << " with " << arguments.join(' ').toStdString()
                      << ": " << failure.toStdString();
        return {};
    }
    if (!QFile::rename(part, path) && !QFile::exists(path)) {
        ADD_FAILURE() << "cannot move " << part.toStdString() << " to " << path.toStdString();
        return {};
    }
    QFile::remove(part); // another process won the race
    return path;
}
