#include "ShellFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include "media/MediaLibrary.h"

namespace {

QStringList ClipArguments(const QString& name) {
    const QStringList testPicture = {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=1"};
    if (name == "video_audio.mp4") {
        return testPicture +
               QStringList{"-f",   "lavfi", "-i",  "sine=duration=1", "-ac", "2", "-c:v", "mpeg4", "-b:v",
                           "200k", "-c:a",  "aac", "-shortest"};
    }
    if (name == "silent.avi") {
        return testPicture + QStringList{"-c:v", "mpeg4"};
    }
    if (name == "picture.png") {
        return testPicture + QStringList{"-frames:v", "1"};
    }
    const QString colour = QString(name).remove(QStringLiteral(".avi"));
    return {"-f",   "lavfi", "-i",   QStringLiteral("color=c=%1:size=64x48:rate=25:duration=1").arg(colour),
            "-c:v", "mpeg4", "-q:v", "2"};
}

} // namespace

QString GeneratedClip(const QString& name) {
    const QDir folder(QDir::temp().filePath(QStringLiteral("lumetra-shell-clips-" LUMETRA_FIXTURE_TAG)));
    folder.mkpath(QStringLiteral("."));
    const QString path = folder.filePath(name);
    if (!QFile::exists(path)) {
        // Written under a private name and renamed, so parallel test processes never see half a file.
        const QString part =
            folder.filePath(QStringLiteral("part%1-%2").arg(QCoreApplication::applicationPid()).arg(name));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     QStringList{"-v", "error", "-y"} + ClipArguments(name) + QStringList{part});
        ffmpeg.waitForFinished(60000);
        QFile::rename(part, path);
    }
    return path;
}

TMediaEngine& LoadedEngine() {
    static TMediaEngine* engine = LoadMediaEngine(QStringLiteral(LUMETRA_TEST_DATA_DIR));
    return *engine;
}
