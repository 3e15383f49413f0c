// Writes the old-film clip: OldFilmClip <ffmpeg program> <output file>. The pictures come from
// TFilmFrames; Debian's ffmpeg packs them as Motion JPEG in a QuickTime file (every picture stands
// alone, so the effect pass can rewind and read it cheaply).
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "FilmFrames.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFramesPerSecond = 25;
constexpr int kPictures = 250; // 10 s of film, 5 s of video at two film pictures per frame
constexpr uint32_t kSeed = 1927;

QStringList EncoderArguments(const QString& output) {
    const QString size = QString("%1x%2").arg(kWidth).arg(kHeight);
    return {"-v",
            "error",
            "-y",
            "-f",
            "rawvideo",
            "-pix_fmt",
            "bgr24",
            "-s",
            size,
            "-r",
            QString::number(kFramesPerSecond),
            "-i",
            "-",
            "-c:v",
            "mjpeg",
            "-q:v",
            "4",
            "-pix_fmt",
            "yuvj420p",
            "-fflags",
            "+bitexact",
            "-flags:v",
            "+bitexact",
            "-map_metadata",
            "-1",
            "-f",
            "mov",
            output};
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: OldFilmClip <ffmpeg> <output file>\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    const QString part = output + ".part";
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
    ffmpeg.start(QString::fromLocal8Bit(argv[1]), EncoderArguments(part));
    if (!ffmpeg.waitForStarted()) {
        std::fprintf(stderr, "OldFilmClip: cannot start %s\n", argv[1]);
        return 1;
    }
    TFilmFrames frames(kWidth, kHeight, kSeed);
    for (int i = 0; i < kPictures; ++i) {
        const std::vector<uint8_t>& picture = frames.Next();
        ffmpeg.write(reinterpret_cast<const char*>(picture.data()), static_cast<qint64>(picture.size()));
        while (ffmpeg.bytesToWrite() > 0 && ffmpeg.waitForBytesWritten(30000)) {
        }
    }
    ffmpeg.closeWriteChannel();
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "OldFilmClip: ffmpeg failed to write %s\n", qPrintable(output));
        QFile::remove(part);
        return 1;
    }
    // Renamed into place only when complete, so a failed run never leaves half a clip behind.
    QFile::remove(output);
    return QFile::rename(part, output) ? 0 : 1;
}
