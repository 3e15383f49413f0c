// Watermark projects: a saved and reopened project draws exactly what the original drew, pictures
// are found again when the project moves with them, fields left out take the editors' values for
// a new layer (the README's example draws its watermark), and a bad file is refused with a reason.
#include <gtest/gtest.h>

#include <random>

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
#include "pipeline/WatermarkProject.h"

namespace {

// Key times in these tests count millionths of a second, so kSecond / 2 is half a second.
constexpr int64_t kSecond = 1000000;

// A 24×16 picture whose four leftmost columns are fully transparent and the rest at alpha 180,
// with colours varying by position, so drawing it shows both transparency and blending.
void WritePicture(const QString& path) {
    QImage picture(24, 16, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgba(x * 10, y * 15, 200, x < 4 ? 0 : 180));
        }
    }
    ASSERT_TRUE(picture.save(path, "PNG"));
}

// Text layer with two key frames: at time 0 at (5, 30) fully opaque, and at two seconds at (40,
// 80) with opacity 90, turned 20 degrees; the fields are set before each AddKeyFrame call, which
// stores them at the current KeyTime.
TLayerPtr TextLayer() {
    // The second line holds a non-ASCII character, so saving and loading must keep Unicode text.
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
    // Both Rotation and RotationAngle get the value, so whichever one the layer draws with sees
    // 20.
    layer->Rotation = layer->RotationAngle = 20;
    layer->KeyTime = 2 * kSecond;
    layer->AddKeyFrame();
    return TLayerPtr(layer.release());
}

// Picture layer built with empty bitmaps and only the file name; its key frames are at half a
// second and three seconds, the second one moved left, narrowed to 80 % and turned 45 degrees.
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

// Point coordinates are whole values shifted left 16 bits; the second key frame moves the middle
// point to (140 << 16, 100 << 16) and turns the shape -30 degrees.
TLayerPtr ShapeLayer() {
    auto layer = std::make_unique<TSignLayer>(skLine);
    layer->Points = {{10 << 16, 10 << 16}, {100 << 16, 20 << 16}, {60 << 16, 90 << 16}};
    layer->ReferenceSize = QSize(320, 240); // drawn at half its size on the 160×120 test frames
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
    // Each colour channel follows x, y or x ^ y, so neighbouring pixels differ; the uint8_t casts
    // wrap the larger products, and alpha stays opaque.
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
    // Draws onto a fresh pattern frame, runs the effect pass, and returns the rows joined together
    // at Width × 4 bytes each, so two renders can be compared byte for byte.
    TFastBMP frame = PatternFrame();
    DrawLayers(layers, frame, true, time);
    pass.ApplyEffects(frame, true);
    QByteArray bytes;
    for (int y = 0; y < frame.Height(); ++y) {
        bytes.append(reinterpret_cast<const char*>(frame.Row(y)), frame.Width() * 4);
    }
    return bytes;
}

// Fixture whose temporary folder lives for one test, so every file made through Path is removed
// afterwards.
struct ProjectTest : ::testing::Test {
    QTemporaryDir folder;
    QString Path(const QString& name) const { return folder.filePath(name); }

    // Shape, picture and text are inserted in that order, and the tests' indexes show the list
    // ends up text, picture, shape; the effects and output choices are set away from their
    // defaults so that a lost value shows.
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
        // The encoder and frame size are chosen by item text, so the index is taken from whatever
        // item list ChangeFormat set up for MP4.
        project.Choices.VideoEncoder.Index =
            static_cast<int>(project.Choices.VideoEncoder.Items.indexOf("H264"));
        project.Choices.FrameSize.Index =
            static_cast<int>(project.Choices.FrameSize.Items.indexOf("1280x720"));
        project.Choices.Vbr = true;
        project.Choices.Subtitles = false;
        return project;
    }

    // Saves through SaveProject and reads back through LoadProject, so the file itself is tested;
    // a failed save is recorded, and the load still runs and reports its own error.
    TProjectLoad SaveAndLoad(const TWatermarkProject& project, const QString& name = "brand.lumetra") {
        QString error;
        EXPECT_TRUE(SaveProject(Path(name), project.Layers, project.Effects, project.Choices, &error))
            << qPrintable(error);
        return LoadProject(Path(name));
    }
};

// The reopened project is compared with the original in three ways: the JSON it would save, its
// effect and output values, and the pixels it draws at several times.
TEST_F(ProjectTest, ReopenedProjectDrawsTheSameFramesAndSavesTheSameFile) {
    TWatermarkProject original = SampleProject();
    // The moving mark's preset is kept apart from the key frames it planned.
    original.Layers[0]->MovingMark = {true, 15, 70, QStringLiteral("brand")};
    // Two layers get different mark settings, one with a non-ASCII name, and the third keeps its
    // default, so the layer-by-layer comparison catches a preset that is lost or lands on the
    // wrong layer.
    original.Layers[1]->MovingMark = {false, 30, 100, QStringLiteral("été")};
    // The JSON is taken before saving, so matching it against the reopened project's JSON shows
    // the round trip keeps every saved field.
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
    ASSERT_EQ(reopened.Layers.size(), 3u);
    EXPECT_EQ(reopened.Layers[0]->ReferenceSize, QSize()) << "a layer without one stays without";
    EXPECT_EQ(reopened.Layers[2]->ReferenceSize, QSize(320, 240));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reopened.Layers[i]->MovingMark, original.Layers[i]->MovingMark) << i;
    }

    // Key frames, interpolation, the hidden layer and the effects all show at these times.
    TEffectPass originalPass(original.Effects), reopenedPass(reopened.Effects);
    // Both passes get seed 7, so the noise effect draws the same random values in each.
    originalPass.SeedRandom(7);
    reopenedPass.SeedRandom(7);
    // The times fall before, between, at and past the key frames: the quarter second comes before
    // the picture's first key at half a second, and five seconds lies past all of them.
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
    // With the original place emptied, the picture can only be found again through the relative
    // path stored in the project, taken from the moved project's folder.
    ASSERT_TRUE(QDir().rename(Path("pictures"), Path("moved/pictures")));
    ASSERT_TRUE(QFile::rename(Path("brand.lumetra"), Path("moved/brand.lumetra")));
    TProjectLoad moved = LoadProject(Path("moved/brand.lumetra"));
    ASSERT_TRUE(moved.Project) << qPrintable(moved.Error);
    EXPECT_TRUE(moved.MissingPictures.isEmpty());
    const auto& picture = static_cast<const TImageLayer&>(*moved.Project->Layers[1]);
    // The layer takes the new location, and a width above 0 shows the picture was actually read
    // from it.
    EXPECT_EQ(picture.FileName, QDir::cleanPath(Path("moved/pictures/logo.png")));
    EXPECT_GT(picture.Picture.Width(), 0);

    // Without the picture the project still opens, names the file and keeps the layer.
    ASSERT_TRUE(QFile::remove(Path("moved/pictures/logo.png")));
    TProjectLoad missing = LoadProject(Path("moved/brand.lumetra"));
    ASSERT_TRUE(missing.Project) << qPrintable(missing.Error);
    // The missing picture is named by the path the project stored, the original place, not by the
    // moved location that was also tried.
    EXPECT_EQ(missing.MissingPictures, QStringList{Path("pictures/logo.png")});
    ASSERT_EQ(missing.Project->Layers.size(), 3u);
    EXPECT_EQ(missing.Project->Layers[1]->Kind, lkImage);
    // The effects still load in full when a picture is missing.
    EXPECT_EQ(missing.Project->Effects, original.Effects);
}

// One row of the malformed-project table: a change to a valid saved project, or a raw text.
struct TMalformed {
    // Label shown by SCOPED_TRACE for the row.
    const char* name;
    std::function<void(QJsonObject&)> change; // nullptr: the raw text below is loaded instead
    const char* rawText;
    const char* expectedError; // nullptr: the project loads
};

// Returns a copy of `object` with the value at `path` replaced; a part after an array's name is an
// index, so {"layers", "0", "state", "X"} rebuilds layers[0].state with X set. Each level is
// copied out, changed and inserted back, because nested JSON values are held by value; a key that
// does not exist yet starts as an empty object.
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

// Turns Changed into a table action, with '/' between the path's parts, as in
// "layers/0/state/Opacity".
std::function<void(QJsonObject&)> Set(const QString& path, const QJsonValue& value) {
    return [=](QJsonObject& root) { root = Changed(root, path.split('/'), value); };
}

// Each case either changes a copy of the saved sample project or loads raw text, then expects the
// load to succeed or to fail with an error containing the given text, most of them naming the
// field's place in the file.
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
        {"text scale 0", Set("layers/0/state/ScaleW", 0), nullptr,
         "layers[0].state.ScaleW: 0 is outside 1..500"},
        {"scroll window past the box", Set("layers/0/state/ScrollWindow", 10001), nullptr,
         "layers[0].state.ScrollWindow"},
        {"arc angle past the dialog", Set("layers/0/state/CircleEnd", 720), nullptr,
         "layers[0].state.CircleEnd"},
        {"picture scale past the slider", Set("layers/1/state/ScaleH", 255), nullptr,
         "layers[1].state.ScaleH: 255 is outside 0..200"},
        {"picture a hundred frames wide", Set("layers/1/state/AutoWidthRatio", 100), nullptr,
         "layers[1].state.AutoWidthRatio: 100 is outside 0..16"},
        {"picture tile gap past the slider", Set("layers/1/state/TileGap", 101), nullptr,
         "layers[1].state.TileGap"},
        {"shape line wider than the box", Set("layers/2/state/LineWidth", 1001), nullptr,
         "layers[2].state.LineWidth"},
        {"shape turned past the slider", Set("layers/2/state/RotationAngle", 361), nullptr,
         "layers[2].state.RotationAngle"},
        {"moving mark never moving", Set("layers/0/movingMark/Seconds", 0), nullptr,
         "layers[0].movingMark.Seconds: 0 is outside 1..3600"},
        {"moving mark on a shape", Set("layers/2/movingMark", QJsonObject{{"On", true}}), nullptr,
         "layers[2].movingMark: only text and picture layers"},
        {"reference frame without width", Set("layers/2/referenceSize/width", 0), nullptr,
         "layers[2].referenceSize.width: 0 is outside 1..65536"},
        {"reference frame as a list", Set("layers/2/referenceSize", QJsonArray{320, 240}), nullptr,
         "layers[2].referenceSize: an object with \"width\" and \"height\""},
        {"picture from /proc", Set("layers/1/picture/absolute", "/proc/kmsg"), nullptr,
         "layers[1].picture: /proc/kmsg is a system file"},
        {"picture reached through /dev", Set("layers/1/picture/relative", "../../../../../../../../dev/zero"),
         nullptr, "layers[1].picture: /dev/zero is a system file"},
        {"nothing would show",
         [](QJsonObject& root) {
             // The text layer keeps only a key frame at opacity 0, and the shape becomes kind 2
             // with one point and no key frames, so neither of the two layers left could ever
             // show.
             QJsonObject hidden = root.value("layers").toArray()[0].toObject();
             hidden.insert("keyFrames", QJsonArray{QJsonObject{{"KeyTime", 0}, {"Opacity", 0}}});
             QJsonObject dot = root.value("layers").toArray()[2].toObject();
             dot.insert("shapeKind", 2);
             dot.insert("keyFrames", QJsonArray{});
             dot = Changed(dot, {"state", "Points"}, QJsonArray{QJsonArray{0, 0}});
             root.insert("layers", QJsonArray{hidden, dot});
         },
         nullptr,
         "no layer of this project would ever show: layers[0] (text): opacity 0 everywhere; "
         "layers[1] (shape): fewer than 2 points"},
        {"one layer showing is enough", Set("layers/0/keyFrames", QJsonArray{QJsonObject{{"Opacity", 0}}}),
         nullptr, nullptr},
        {"blur too strong", Set("effects/Blur", 11), nullptr, "effects.Blur"},
        {"unknown format", Set("output/format", "XYZ"), nullptr, "unknown format"},
        {"encoder the format lacks", Set("output/videoEncoder", "DivX"), nullptr, "videoEncoder"},
        {"unknown fields are ignored",
         [](QJsonObject& root) {
             // Unknown keys at the top, in a layer and in a layer's state must not lead to a
             // refusal.
             root = Changed(root, {"comment"}, "from the future");
             root = Changed(root, {"layers", "0", "glow"}, 3);
             root = Changed(root, {"layers", "0", "state", "Sparkle"}, true);
         },
         nullptr, nullptr},
    };
    for (const TMalformed& c : cases) {
        SCOPED_TRACE(c.name);
        // Raw-text rows load their literal; change rows replace it with the changed sample
        // serialised again.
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
        // Only the case where nothing would show is loaded a second time with
        // TInvisibleLayers::Keep, which must accept it and keep both layers.
        if (QByteArray(c.expectedError).startsWith("no layer of this project would ever show")) {
            // The program's own layers (a run's copy, a project it opens) are kept as made.
            const TProjectLoad kept = ParseProject(text, Path("p.lumetra"), TInvisibleLayers::Keep);
            ASSERT_TRUE(kept.Project) << qPrintable(kept.Error);
            EXPECT_EQ(kept.Project->Layers.size(), 2u);
        }
    }
}

// The example project of the README's "Watermark projects" section, as a user would copy it.
QByteArray ReadmeExampleProject() {
    // LUMETRA_README is the README's path, set by the build; an unreadable file gives empty bytes,
    // and so does a missing opening or closing fence, which the parse assertion in the test then
    // catches.
    QFile readme(QStringLiteral(LUMETRA_README));
    if (!readme.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString text = QString::fromUtf8(readme.readAll());
    const QString fence = QStringLiteral("```json\n");
    // The fence searched for is the first one after the "## Watermark projects" heading, so code
    // blocks earlier in the README are not taken.
    const qsizetype start = text.indexOf(fence, text.indexOf(QStringLiteral("## Watermark projects")));
    // The closing fence is looked for past the opening one, so the opening fence is not found
    // again.
    const qsizetype end = text.indexOf(QStringLiteral("```"), start + fence.size());
    return start < 0 || end < 0 ? QByteArray()
                                : text.mid(start + fence.size(), end - start - fence.size()).toUtf8();
}

TEST_F(ProjectTest, TheReadmeExampleDrawsItsTextAndShapeWhereTheyAreAndNothingElsewhere) {
    const TProjectLoad load = ParseProject(ReadmeExampleProject(), Path("brand.lumetra"));
    ASSERT_TRUE(load.Project) << qPrintable(load.Error);
    EXPECT_EQ(load.MissingPictures, QStringList{"/srv/brand/logo.png"}); // not on this machine

    // A uniform source frame, so any pixel that differs afterwards was changed by a layer.
    constexpr int kWidth = 320, kHeight = 180;
    TFastBMP source(kWidth, kHeight, 4);
    source.FillColor(60, 70, 80);
    TFastBMP frame = source;
    DrawLayers(load.Project->Layers, frame, true, 0);

    // The text's baseline starts at 5 % across and 90 % down; its 18-point white glyphs rise above it.
    const QRect textZone = QRect(16 - 4, 162 - 30, kWidth, 30 + 8) & QRect(0, 0, kWidth, kHeight);
    // The green line runs from (10, 10) to (100, 20), 3 pixels wide.
    const QRect shapeZone(10 - 6, 10 - 6, 90 + 12, 10 + 12);
    // The text zone runs from x 12 and y 132, that is 5 % of 320 and 90 % of 180 with margins,
    // over 38 rows clipped to the frame; the shape zone covers x 4 to 105 and y 4 to 25 around the
    // line. Changed pixels are counted as white text, green line or strays outside both.
    int white = 0, green = 0, strays = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* was = source.Pixel(x, y);
            const uint8_t* is = frame.Pixel(x, y);
            // Only the first three bytes of each pixel are compared, so a change of alpha alone
            // does not count as drawn.
            if (std::equal(was, was + 3, is)) {
                continue;
            }
            if (textZone.contains(x, y)) {
                white += is[0] > 200 && is[1] > 200 && is[2] > 200;
            } else if (shapeZone.contains(x, y)) {
                green += is[1] > 200 && is[0] < 100 && is[2] < 100;
            } else {
                ++strays;
            }
        }
    }
    // The counts are lower bounds, so anti-aliased edges or small changes in font rendering do not
    // fail the test, while an empty draw does.
    EXPECT_GT(white, 60) << "the text's pixels";
    EXPECT_GT(green, 150) << "the line's pixels";
    EXPECT_EQ(strays, 0) << "pixels changed away from both layers";
}

// Three layers with almost no fields; the loader fills the rest with the values a new layer gets
// in the editors, and the shape's second point 655360 is 10 << 16.
TEST_F(ProjectTest, FieldsLeftOutTakeTheValuesOfANewLayerInTheEditors) {
    const QByteArray minimal = R"({"format": "lumetra-watermark-project", "version": 1, "layers": [
        {"kind": "text", "lines": ["Lumetra"], "state": {}},
        {"kind": "picture", "picture": {"absolute": "", "relative": ""}, "state": {}},
        {"kind": "shape", "shapeKind": 2, "state": {"Points": [[0, 0], [655360, 655360]]}}]})";
    const TProjectLoad load = ParseProject(minimal, Path("p.lumetra"));
    ASSERT_TRUE(load.Project) << qPrintable(load.Error);
    const auto& text = static_cast<const TTextLayer&>(*load.Project->Layers[0]);
    EXPECT_EQ(text.Opacity, 255);
    EXPECT_EQ(text.ScaleW, 100);
    EXPECT_EQ(text.ScaleH, 100);
    EXPECT_EQ(text.FontSize, 18);
    EXPECT_EQ(text.ScrollWindow, 200.0);
    EXPECT_EQ(text.ScrollSpeed, 50.0);
    EXPECT_TRUE(text.AlignLeft);
    // A place where the text editor puts new layers.
    EXPECT_GE(text.X, 10);
    EXPECT_LT(text.X, 50);
    EXPECT_GE(text.Y, 30);
    EXPECT_LT(text.Y, 70);
    const auto& picture = static_cast<const TImageLayer&>(*load.Project->Layers[1]);
    EXPECT_EQ(picture.Opacity, 255);
    EXPECT_EQ(picture.ScaleW, 100);
    EXPECT_EQ(picture.ScaleH, 100);
    EXPECT_TRUE(picture.LoopAnimation);
    const auto& shape = static_cast<const TSignLayer&>(*load.Project->Layers[2]);
    EXPECT_EQ(shape.Opacity, 255);
    // The shape takes the line width and colour of a new shape, although its state gives only the
    // points.
    EXPECT_EQ(shape.LineWidth, 2);
    EXPECT_EQ(shape.LineColor, qRgb(255, 0, 0));
    // Loading twice gives the same project.
    const TProjectLoad again = ParseProject(minimal, Path("p.lumetra"));
    ASSERT_TRUE(again.Project);
    EXPECT_EQ(static_cast<const TTextLayer&>(*again.Project->Layers[0]).X, text.X);
}

// Fixed-seed random changes to a valid project, from flipped bytes to values swapped for hostile
// ones: every variant loads or is refused with a reason, and never brings the reader down.
TEST_F(ProjectTest, MutatedProjectsLoadOrAreRefusedWithAReason) {
    // Mutations start from the sample project's saved JSON, so both byte flips and value swaps
    // begin from a file that loads.
    const TWatermarkProject sample = SampleProject();
    const QByteArray saved = ProjectJson(sample.Layers, sample.Effects, sample.Choices, Path("p.lumetra"));
    const QJsonObject original = QJsonDocument::fromJson(saved).object();
    // A fixed seed makes every run try the same 400 variants, so a failure can be repeated by its
    // round number.
    std::mt19937 random(20261214);
    // Draws a whole number from 0 to count - 1.
    const auto pick = [&random](int count) {
        return static_cast<int>(random() % static_cast<unsigned>(count));
    };
    // Values at and past range edges, a fraction, huge magnitudes, a malformed colour, a system
    // path, every JSON type in the wrong place, and a 5000-character string.
    const QJsonValue hostile[] = {0,
                                  -1,
                                  1,
                                  255,
                                  256,
                                  1e9,
                                  -1e9,
                                  2147483648.0,
                                  0.5,
                                  1e300,
                                  "",
                                  "#zzzzzz",
                                  "/proc/kmsg",
                                  true,
                                  QJsonValue::Null,
                                  QJsonArray{},
                                  QJsonObject{},
                                  QJsonArray{QJsonArray{1, 2}},
                                  QString(5000, QChar('x'))};
    // Every path to a value in the document, so a change can land anywhere.
    std::vector<QStringList> paths;
    // Written as a std::function so it can call itself; it records every path including those of
    // objects and arrays, so a change may replace a whole container as well as a single value.
    const std::function<void(const QJsonValue&, const QStringList&)> collect = [&](const QJsonValue& value,
                                                                                   const QStringList& path) {
        if (!path.isEmpty()) {
            paths.push_back(path);
        }
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                collect(it.value(), path + QStringList{it.key()});
            }
        } else if (value.isArray()) {
            const QJsonArray array = value.toArray();
            for (int i = 0; i < array.size(); ++i) {
                collect(array[i], path + QStringList{QString::number(i)});
            }
        }
    };
    collect(original, {});
    int loaded = 0, refused = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray text;
        // Every fourth round flips 1 to 4 random bytes of the saved text, which mostly breaks the
        // JSON; the other rounds replace 1 to 3 random values with hostile ones and keep the JSON
        // valid.
        if (round % 4 == 0) {
            text = saved;
            for (int flips = 1 + pick(4); flips > 0; --flips) {
                // pick(256) gives 0 to 255, which the cast turns into any byte value.
                text[pick(static_cast<int>(text.size()))] = static_cast<char>(pick(256));
            }
        } else {
            QJsonObject root = original;
            for (int changes = 1 + pick(3); changes > 0; --changes) {
                root = Changed(root, paths[static_cast<size_t>(pick(static_cast<int>(paths.size())))],
                               hostile[pick(static_cast<int>(std::size(hostile)))]);
            }
            text = QJsonDocument(root).toJson();
        }
        const TProjectLoad load = ParseProject(text, Path("p.lumetra"));
        if (load.Project) {
            ++loaded;
            // A project that loads comes with an empty error; every refusal comes with a reason.
            EXPECT_TRUE(load.Error.isEmpty());
        } else {
            ++refused;
            EXPECT_FALSE(load.Error.isEmpty()) << "round " << round;
        }
    }
    // Both outcomes were exercised.
    EXPECT_GT(loaded, 20);
    EXPECT_GT(refused, 20);
}

// A project cut in half, a folder and a device are each given to LoadProject as if they were
// project files.
TEST_F(ProjectTest, TruncatedFilesAndNonFilesAreRefused) {
    const TWatermarkProject sample = SampleProject();
    QString error;
    ASSERT_TRUE(SaveProject(Path("whole.lumetra"), sample.Layers, sample.Effects, sample.Choices, &error));
    QFile whole(Path("whole.lumetra"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile cut(Path("cut.lumetra"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Half of the saved bytes end the JSON part way through, which must be refused as not a
    // project file.
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    EXPECT_TRUE(LoadProject(Path("cut.lumetra")).Error.contains("not a project file"));
    // A folder's path gives no project.
    EXPECT_FALSE(LoadProject(folder.path()).Project);
    // A device that yields endless zeros must be refused as well.
    EXPECT_FALSE(LoadProject("/dev/zero").Project);
}

} // namespace
