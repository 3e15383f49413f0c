// Writes the example watermarks: ExamplePictures <Example folder>. The nine themed folders get
// PNG pictures with alpha ("01.png", "02.png", …); "Animated" gets the animated GIFs, named "0" +
// their number ("01.gif" … "09.gif", then "010.gif" …), as the installer lays them down.
// Everything is drawn by our own code, so the same build always writes the same files.
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include "Emblem.h"
#include "ExampleCatalog.h"
#include "GifEncoder.h"

namespace {

QImage Canvas(int width, int height) {
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

// The emblem keeps a small margin so its outline is never cut by the picture's edge.
QRectF EmblemBox(int width, int height) {
    const qreal margin = std::min(width, height) * 0.04;
    return QRectF(margin, margin, width - 2 * margin, height - 2 * margin);
}

QImage StillPicture(const TStillExample& example) {
    QImage canvas = Canvas(example.Width, example.Height);
    QPainter painter(&canvas);
    PaintEmblem(painter, EmblemBox(example.Width, example.Height), example.Emblem);
    painter.end();
    return canvas.convertToFormat(QImage::Format_ARGB32);
}

TGifAnimation Animation(const TAnimatedExample& example) {
    TGifAnimation animation;
    animation.Delay = FrameDelayOf(example.Motion);
    const int frames = FrameCountOf(example.Motion);
    for (int frame = 0; frame < frames; ++frame) {
        QImage canvas = Canvas(example.Width, example.Height);
        QPainter painter(&canvas);
        PaintEmblem(painter, EmblemBox(example.Width, example.Height), example.Emblem,
                    PoseAt(example.Motion, frame, frames));
        painter.end();
        animation.Frames.push_back(std::move(canvas));
    }
    return animation;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool WriteStillFolders(const QDir& root) {
    for (const TExampleFolder& folder : StillExampleFolders()) {
        if (!root.mkpath(folder.Name)) {
            return false;
        }
        for (size_t index = 0; index < folder.Pictures.size(); ++index) {
            const QString name = QString("%1/%2.png").arg(folder.Name).arg(index + 1, 2, 10, QChar('0'));
            QSaveFile file(root.filePath(name));
            if (!file.open(QIODevice::WriteOnly) ||
                !StillPicture(folder.Pictures[index]).save(&file, "PNG") || !file.commit()) {
                std::fprintf(stderr, "ExamplePictures: cannot write %s\n", qPrintable(root.filePath(name)));
                return false;
            }
        }
    }
    return true;
}

bool WriteAnimatedFolder(const QDir& root) {
    if (!root.mkpath("Animated")) {
        return false;
    }
    const std::vector<TAnimatedExample>& examples = AnimatedExamples();
    for (size_t index = 0; index < examples.size(); ++index) {
        const QString path = root.filePath(QString("Animated/0%1.gif").arg(index + 1));
        if (!WriteBytes(path, EncodeGif(Animation(examples[index])))) {
            std::fprintf(stderr, "ExamplePictures: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts only; no display needed at build time
    }
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ExamplePictures <Example folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    if (!root.mkpath(".")) {
        std::fprintf(stderr, "ExamplePictures: cannot create %s\n", argv[1]);
        return 1;
    }
    return WriteStillFolders(root) && WriteAnimatedFolder(root) ? 0 : 1;
}
