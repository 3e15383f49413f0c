// Watermark projects: a saved and reopened project draws exactly what the original drew, pictures
// are found again when the project moves with them, and a bad file is refused with a reason.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "layers/EffectPass.h"
#include "layers/ImageLayer.h"
#include "layers/SignLayer.h"
#include "layers/TextLayer.h"
#include "render/WatermarkProject.h"

namespace {

constexpr int64_t kSecond = 1000000;

void WritePicture(const QString& path) {
    QImage picture(24, 16, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgba(x * 10, y * 15, 200, x < 4 ? 0 : 180));
        }
    }
    ASSERT_TRUE(picture.save(path, "PNG"));
}

TLayerPtr TextLayer() {
    auto layer = std::make_unique<TTextLayer>(QStringList{"Lumetra", "\u00a9 ACME"});
    layer->TextColor = qRgb(250, 40, 10);
    layer->FontName = "DejaVu Sans";
    layer->FontSize = 14;
    layer->LineSpacing = 4;
    layer->ScaleW = 120;
    layer->ScaleH = 100;
    layer->AlignCenter = true;
    layer->Shadow = true;
    layer->ShadowColor = qRgb(0, 0, 80);
    layer->ShadowOffset = 2;
    layer->Opacity = 255;
    layer->X = 5;
    layer->Y = 30;
    layer->KeyTime = 0;
    layer->AddKeyFrame();
    layer->X = 40;
    layer->Y = 80;
    layer->Opacity = 90;
    layer->Rotation = layer->RotationAngle = 20;
    layer->KeyTime = 2 * kSecond;
    layer->AddKeyFrame();
    return TLayerPtr(layer.release());
}

TLayerPtr PictureLayer(const QString& file) {
    const TFastBMP none;
    auto layer = std::make_unique<TImageLayer>(none, file, none);
    layer->X = 60;
    layer->Y = 10;
    layer->ScaleW = layer->ScaleH = 150;
    layer->Opacity = 200;
    layer->BlendMode = 3;
    layer->KeyTime = kSecond / 2;
    layer->AddKeyFrame();
    layer->X = 10;
    layer->ScaleW = 80;
    layer->Rotation = 45;
    layer->KeyTime = 3 * kSecond;
    layer->AddKeyFrame();
    return TLayerPtr(layer.release());
}

TLayerPtr ShapeLayer() {
    auto layer = std::make_unique<TSignLayer>(skLine);
    layer->Points = {{10 << 16, 10 << 16}, {100 << 16, 20 << 16}, {60 << 16, 90 << 16}};
    layer->LineColor = qRgb(0, 255, 0);
    layer->FillColor = qRgb(0, 0, 255);
    layer->LineWidth = 3;
    layer->Arrow = true;
    layer->ArrowSize = 8;
    layer->Opacity = 255;
    layer->KeyTime = 0;
    layer->AddKeyFrame();
    layer->Points[1] = {140 << 16, 100 << 16};
    layer->Rotation = -30;
    layer->KeyTime = 2 * kSecond;
    layer->AddKeyFrame();
    return TLayerPtr(layer.release());
}

// A 32-bit frame with a pattern, so that effects and blending have something to work on.
TFastBMP PatternFrame() {
    TFastBMP frame(160, 120, 4);
    for (int y = 0; y < frame.Height(); ++y) {
        uint8_t* row = frame.Row(y);
        for (int x = 0; x < frame.Width(); ++x) {
            row[4 * x] = static_cast<uint8_t>(x * 3);
            row[4 * x + 1] = static_cast<uint8_t>(y * 2);
            row[4 * x + 2] = static_cast<uint8_t>((x ^ y) * 5);
            row[4 * x + 3] = 255;
        }
    }
    return frame;
}

// What the per-frame hook makes of the pattern at `time`.
QByteArray Rendered(const TLayerList& layers, TEffectPass& pass, int64_t time) {
    TFastBMP frame = PatternFrame();
    DrawLayers(layers, frame, true, time);
    pass.ApplyEffects(frame, true);
    QByteArray bytes;
    for (int y = 0; y < frame.Height(); ++y) {
        bytes.append(reinterpret_cast<const char*>(frame.Row(y)), frame.Width() * 4);
    }
    return bytes;
}

struct ProjectTest : ::testing::Test {
    QTemporaryDir folder;
    QString Path(const QString& name) const { return folder.filePath(name); }

    TWatermarkProject SampleProject() {
        QDir(folder.path()).mkpath("pictures");
        WritePicture(Path("pictures/logo.png"));
        TWatermarkProject project;
        InsertNewLayer(project.Layers, ShapeLayer());
        InsertNewLayer(project.Layers, PictureLayer(Path("pictures/logo.png")));
        InsertNewLayer(project.Layers, TextLayer());
        project.Effects.Lightness = 40;
        project.Effects.Mosaic = 3;
        project.Effects.FlipH = 1;
        project.Effects.Noise = 20;
        ChangeFormat(project.Choices, ofMp4);
        project.Choices.VideoEncoder.Index =
            static_cast<int>(project.Choices.VideoEncoder.Items.indexOf("H264"));
        project.Choices.FrameSize.Index =
            static_cast<int>(project.Choices.FrameSize.Items.indexOf("1280x720"));
        project.Choices.Vbr = true;
        project.Choices.Subtitles = false;
        return project;
    }

    TProjectLoad SaveAndLoad(const TWatermarkProject& project, const QString& name = "brand.lumetra") {
        QString error;
        EXPECT_TRUE(SaveProject(Path(name), project.Layers, project.Effects, project.Choices, &error))
            << qPrintable(error);
        return LoadProject(Path(name));
    }
};

TEST_F(ProjectTest, ReopenedProjectDrawsTheSameFramesAndSavesTheSameFile) {
    const TWatermarkProject original = SampleProject();
    const QByteArray saved =
        ProjectJson(original.Layers, original.Effects, original.Choices, Path("brand.lumetra"));
    TProjectLoad load = SaveAndLoad(original);
    ASSERT_TRUE(load.Project) << qPrintable(load.Error);
    ASSERT_TRUE(load.MissingPictures.isEmpty());
    const TWatermarkProject& reopened = *load.Project;
    EXPECT_EQ(ProjectJson(reopened.Layers, reopened.Effects, reopened.Choices, Path("brand.lumetra")), saved);
    EXPECT_EQ(reopened.Effects, original.Effects);
    EXPECT_EQ(reopened.Choices.Format.Index, static_cast<int>(ofMp4));
    EXPECT_EQ(reopened.Choices.VideoEncoder.Text(), "H264");
    EXPECT_EQ(reopened.Choices.FrameSize.Text(), "1280x720");
    EXPECT_TRUE(reopened.Choices.Vbr);
    EXPECT_FALSE(reopened.Choices.Subtitles);

    // Key frames, interpolation, the hidden layer and the effects all show at these times.
    TEffectPass originalPass(original.Effects), reopenedPass(reopened.Effects);
    originalPass.SeedRandom(7);
    reopenedPass.SeedRandom(7);
    for (int64_t time : {int64_t{0}, kSecond / 4, kSecond, 2 * kSecond + 1, 5 * kSecond}) {
        SCOPED_TRACE(time);
        EXPECT_EQ(Rendered(reopened.Layers, reopenedPass, time),
                  Rendered(original.Layers, originalPass, time));
    }
}

TEST_F(ProjectTest, PicturesAreFoundBesideAMovedProjectAndMissingOnesAreNamed) {
    const TWatermarkProject original = SampleProject();
    ASSERT_TRUE(SaveAndLoad(original).Project);
    // The project and its pictures move together; the old place is gone.
    ASSERT_TRUE(QDir().mkpath(Path("moved")));
    ASSERT_TRUE(QDir().rename(Path("pictures"), Path("moved/pictures")));
    ASSERT_TRUE(QFile::rename(Path("brand.lumetra"), Path("moved/brand.lumetra")));
    TProjectLoad moved = LoadProject(Path("moved/brand.lumetra"));
    ASSERT_TRUE(moved.Project) << qPrintable(moved.Error);
    EXPECT_TRUE(moved.MissingPictures.isEmpty());
    const auto& picture = static_cast<const TImageLayer&>(*moved.Project->Layers[1]);
    EXPECT_EQ(picture.FileName, QDir::cleanPath(Path("moved/pictures/logo.png")));
    EXPECT_GT(picture.Picture.Width(), 0);

    // Without the picture the project still opens, names the file and keeps the layer.
    ASSERT_TRUE(QFile::remove(Path("moved/pictures/logo.png")));
    TProjectLoad missing = LoadProject(Path("moved/brand.lumetra"));
    ASSERT_TRUE(missing.Project) << qPrintable(missing.Error);
    EXPECT_EQ(missing.MissingPictures, QStringList{Path("pictures/logo.png")});
    ASSERT_EQ(missing.Project->Layers.size(), 3u);
    EXPECT_EQ(missing.Project->Layers[1]->Kind, lkImage);
    EXPECT_EQ(missing.Project->Effects, original.Effects);
}

// One row of the malformed-project table: a change to a valid saved project, or a raw text.
struct TMalformed {
    const char* name;
    std::function<void(QJsonObject&)> change; // nullptr: the raw text below is loaded instead
    const char* rawText;
    const char* expectedError; // nullptr: the project loads
};

QJsonObject Changed(QJsonObject object, const QStringList& path, const QJsonValue& value) {
    if (path.size() == 1) {
        object.insert(path[0], value);
        return object;
    }
    const QJsonValue inner = object.value(path[0]);
    if (inner.isArray()) {
        QJsonArray array = inner.toArray();
        const int index = path[1].toInt();
        array[index] =
            path.size() == 2 ? value : QJsonValue(Changed(array[index].toObject(), path.mid(2), value));
        object.insert(path[0], array);
    } else {
        object.insert(path[0], Changed(inner.toObject(), path.mid(1), value));
    }
    return object;
}

std::function<void(QJsonObject&)> Set(const QString& path, const QJsonValue& value) {
    return [=](QJsonObject& root) { root = Changed(root, path.split('/'), value); };
}

TEST_F(ProjectTest, MalformedProjectsAreRefusedWithTheReason) {
    const TWatermarkProject sample = SampleProject();
    const QByteArray saved = ProjectJson(sample.Layers, sample.Effects, sample.Choices, Path("p.lumetra"));
    const TMalformed cases[] = {
        {"not JSON", nullptr, "{\"format\": \"lumetra-watermark-project\", \"version\": 1, \"layers\": [",
         "not a project file"},
        {"a list at the top", nullptr, "[1, 2]", "not an object"},
        {"another format", Set("format", "something-else"), nullptr, "\"format\" is not"},
        {"future version", Set("version", 2), nullptr, "newer version"},
        {"version as text", Set("version", "1"), nullptr, "project.version: a whole number"},
        {"layers not a list", Set("layers", QJsonObject{}), nullptr, "project.layers: a list"},
        {"unknown layer kind", Set("layers/0/kind", "video"), nullptr, "layers[0].kind"},
        {"opacity too high", Set("layers/0/state/Opacity", 300), nullptr,
         "layers[0].state.Opacity: 300 is outside 0..255"},
        {"fractional opacity", Set("layers/0/state/Opacity", 1.5), nullptr,
         "layers[0].state.Opacity: a whole number"},
        {"position as text", Set("layers/0/state/X", "10"), nullptr, "layers[0].state.X: a number"},
        {"huge position", Set("layers/0/state/X", 1e300), nullptr, "layers[0].state.X:"},
        {"colour by name", Set("layers/0/state/TextColor", "red"), nullptr,
         "layers[0].state.TextColor: a colour"},
        {"line not text", Set("layers/0/lines/0", 5), nullptr, "layers[0].lines[0]"},
        {"negative key time", Set("layers/0/keyFrames/1/KeyTime", -5), nullptr,
         "layers[0].keyFrames[1].KeyTime"},
        {"relative absolute path", Set("layers/1/picture/absolute", "logo.png"), nullptr,
         "layers[1].picture.absolute"},
        {"scale beyond the editor", Set("layers/1/keyFrames/0/ScaleW", 4000), nullptr,
         "layers[1].keyFrames[0].ScaleW"},
        {"unknown shape", Set("layers/2/shapeKind", 7), nullptr, "layers[2].shapeKind"},
        {"point not a pair", Set("layers/2/state/Points/1", QJsonArray{1}), nullptr,
         "layers[2].state.Points[1]"},
        {"point out of range", Set("layers/2/keyFrames/0/Points/0", QJsonArray{1, 5e9}), nullptr,
         "layers[2].keyFrames[0].Points[0]"},
        {"blur too strong", Set("effects/Blur", 11), nullptr, "effects.Blur"},
        {"unknown format", Set("output/format", "XYZ"), nullptr, "unknown format"},
        {"encoder the format lacks", Set("output/videoEncoder", "DivX"), nullptr, "videoEncoder"},
        {"unknown fields are ignored",
         [](QJsonObject& root) {
             root = Changed(root, {"comment"}, "from the future");
             root = Changed(root, {"layers", "0", "glow"}, 3);
             root = Changed(root, {"layers", "0", "state", "Sparkle"}, true);
         },
         nullptr, nullptr},
    };
    for (const TMalformed& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text = c.rawText;
        if (c.change) {
            QJsonObject root = QJsonDocument::fromJson(saved).object();
            c.change(root);
            text = QJsonDocument(root).toJson();
        }
        const TProjectLoad load = ParseProject(text, Path("p.lumetra"));
        if (c.expectedError == nullptr) {
            EXPECT_TRUE(load.Project) << qPrintable(load.Error);
            continue;
        }
        EXPECT_FALSE(load.Project);
        EXPECT_TRUE(load.Error.contains(QLatin1String(c.expectedError))) << qPrintable(load.Error);
    }
}

TEST_F(ProjectTest, TruncatedFilesAndNonFilesAreRefused) {
    const TWatermarkProject sample = SampleProject();
    QString error;
    ASSERT_TRUE(SaveProject(Path("whole.lumetra"), sample.Layers, sample.Effects, sample.Choices, &error));
    QFile whole(Path("whole.lumetra"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile cut(Path("cut.lumetra"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    EXPECT_TRUE(LoadProject(Path("cut.lumetra")).Error.contains("not a project file"));
    EXPECT_FALSE(LoadProject(folder.path()).Project);
    EXPECT_FALSE(LoadProject("/dev/zero").Project);
}

} // namespace
