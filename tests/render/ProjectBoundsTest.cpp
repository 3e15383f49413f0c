// Projects of small files whose every value an editor could give used to ask for gigabytes (huge
// fonts tiled, wide arcs, far shadows, thousands of lines, pictures scaled far past the frame):
// each is drawn on a 426×240 frame within a memory bound, measured in a process of its own.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A few 426×240 frames' worth of working bitmaps, with room for the picture itself (decoded, kept
// and compared: about 25 MB for the 2600 × 600 one) and the font engine's caches; the same
// projects took from 150 MB (the picture at 200 %) to more than 6 GB before.
constexpr long kBoundKilobytes = 48 * 1024;

// One test row: a label shown in traces and the single layer its project holds.
struct TBoundsRow {
    const char* name;
    QJsonObject layer;
};

// Builds a text layer object placed at (10, 50) with the given state fields added; fields not
// given are left to the loader, and the lines default to one short word.
QJsonObject Text(QJsonObject state, QJsonArray lines = {"Lumetra"}) {
    state.insert("X", 10);
    state.insert("Y", 50);
    return {{"kind", "text"}, {"lines", lines}, {"state", state}};
}

// Builds a picture layer that refers to the file by absolute path with an empty relative path,
// placed at (10, 10).
QJsonObject Picture(const QString& file, QJsonObject state) {
    state.insert("X", 10);
    state.insert("Y", 10);
    return {{"kind", "picture"},
            {"picture", QJsonObject{{"absolute", file}, {"relative", ""}}},
            {"state", state}};
}

QJsonArray ManyLines(int count) {
    QJsonArray lines;
    for (int i = 0; i < count; ++i) {
        lines.append(QStringLiteral("line %1").arg(i));
    }
    return lines;
}

// Writes a one-layer project in the format and version the loader accepts; an ASSERT here only
// leaves the helper, so a failed open is recorded, the file is missing, and the row then fails its
// number check.
void WriteProject(const QString& path, const QJsonObject& layer) {
    const QJsonObject project{
        {"format", "lumetra-watermark-project"}, {"version", 1}, {"layers", QJsonArray{layer}}};
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(project).toJson(QJsonDocument::Compact));
}

// Every row is written to its own project file, the memory probe runs once over all of them, and
// each reported rise in peak memory must stay within kBoundKilobytes.
TEST(ProjectBoundsTest, ProjectsOfInRangeValuesDrawWithinAFewFramesOfMemory) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A picture 2600 pixels wide with some transparency.
    const QString logo = folder.filePath("logo.png");
    // Colour follows the pixel's position and alpha alternates between 255 and 120 in 100-pixel
    // squares, so the picture is neither uniform nor fully opaque and blending has partial
    // transparency to work on.
    QImage picture(2600, 600, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            row[x] = qRgba(x % 256, y % 256, 90, (x / 100 + y / 100) % 2 == 0 ? 255 : 120);
        }
    }
    ASSERT_TRUE(picture.save(logo, "PNG", 100));

    // The rows put values near the ends of what they accept: fonts of 2000 at 500 %, arcs and
    // shadows ten thousand pixels out, ten thousand lines, the picture at 200 % and sixteen frames
    // wide, and an ellipse whose corners lie near the limits of a 32-bit int.
    const TBoundsRow rows[] = {
        {"font 2000 at scale 500, tiled",
         Text({{"FontSize", 2000}, {"ScaleW", 500}, {"ScaleH", 500}, {"Tiled", 1}})},
        {"font 2000 at scale 500, placed with a far shadow", Text({{"FontSize", 2000},
                                                                   {"ScaleW", 500},
                                                                   {"ScaleH", 500},
                                                                   {"Shadow", true},
                                                                   {"ShadowOffset", 10000}})},
        {"arc of radius 10000, tiled",
         Text({{"Tiled", 1}, {"Circle", true}, {"CircleRadiusX", 10000}, {"CircleRadiusY", 10000}})},
        {"shadow offset -10000, scrolling", Text({{"Scrolling", true},
                                                  {"Shadow", true},
                                                  {"ShadowOffset", -10000},
                                                  {"ScrollWindow", 10000},
                                                  {"FadeIn", true},
                                                  {"FadeOut", true}})},
        {"shadow offset -10000, scrolling up", Text({{"Scrolling", true},
                                                     {"ScrollDirection", 1},
                                                     {"Shadow", true},
                                                     {"ShadowOffset", -10000},
                                                     {"ScrollWindow", 10000},
                                                     {"ScrollLoop", true}})},
        {"10000 lines, placed", Text({}, ManyLines(10000))},
        {"10000 lines, tiled", Text({{"Tiled", 1}}, ManyLines(10000))},
        {"10000 lines, scrolling", Text({{"Scrolling", true}, {"FadeIn", true}}, ManyLines(10000))},
        {"10000 lines, scrolling up", Text({{"Scrolling", true}, {"ScrollDirection", 1}}, ManyLines(10000))},
        {"2600-pixel picture at 200 %", Picture(logo, {{"ScaleW", 200}, {"ScaleH", 200}})},
        {"2600-pixel picture at 200 %, turned",
         Picture(logo, {{"ScaleW", 200}, {"ScaleH", 200}, {"Rotation", 30}})},
        {"2600-pixel picture at 200 %, tiled and turned",
         Picture(logo, {{"ScaleW", 200}, {"ScaleH", 200}, {"Tiled", 1}, {"Rotation", 30}})},
        {"picture sixteen frames wide",
         Picture(logo, {{"AutoSize", true}, {"AutoWidthRatio", 16}, {"BlendMode", 3}})},
        {"ellipse across the largest points",
         {{"kind", "shape"},
          {"shapeKind", 3},
          {"state", QJsonObject{{"Points", QJsonArray{QJsonArray{-2147000000, -2147000000},
                                                      QJsonArray{2147000000, 2147000000}}},
                                {"LineWidth", 1000},
                                {"Filled", true}}}}},
    };

    // The ordinary project goes first because the probe measures every later project against the
    // peak reached after drawing it, which already includes fonts and other one-time loading.
    QStringList arguments;
    const QString ordinary = folder.filePath("ordinary.lumetra");
    WriteProject(ordinary, Text({{"FontSize", 24}, {"Shadow", true}}));
    arguments << ordinary;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const QString path = folder.filePath(QStringLiteral("row%1.lumetra").arg(i));
        WriteProject(path, rows[i].layer);
        arguments << path;
    }

    QProcess probe;
    // LUMETRA_MEMORY_PROBE is the probe executable's path, set by the build; all projects go to
    // one process, in row order after the ordinary one.
    probe.start(QStringLiteral(LUMETRA_MEMORY_PROBE), arguments);
    // A wait of -1 has no time limit; a runaway draw in the probe ends at its own address-space
    // limit instead.
    ASSERT_TRUE(probe.waitForFinished(-1));
    const QString output = QString::fromLocal8Bit(probe.readAllStandardOutput());
    // A crash or nonzero exit fails here, showing what the probe printed on both streams.
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit) << qPrintable(output + probe.readAllStandardError());
    ASSERT_EQ(probe.exitCode(), 0) << qPrintable(output + probe.readAllStandardError());
    // The probe prints one line for each row project and none for the ordinary one, so the count
    // must equal the rows.
    const QStringList lines = output.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(std::size(rows))) << qPrintable(output);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        // The first space-separated field is the kilobyte count; a refused project's line starts
        // with the word "refused" and fails the number check below.
        const QStringList fields = lines[static_cast<qsizetype>(i)].split(' ');
        bool number = false;
        const long kilobytes = fields.front().toLong(&number);
        ASSERT_TRUE(number) << qPrintable(lines[static_cast<qsizetype>(i)]); // "refused …" otherwise
        // Peak memory only grows, so the first row past the bound is the one that broke it.
        EXPECT_LE(kilobytes, kBoundKilobytes);
    }
}

} // namespace
