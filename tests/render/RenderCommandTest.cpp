// The renderer's command line and what it makes of it: refusals name the problem, quick flags
// become layers placed as asked, and the command's settings override the project's.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "layers/ImageLayer.h"
#include "layers/TextLayer.h"
#include "render/RenderCommandLine.h"
#include "render/RenderWatermark.h"

namespace {

// Each test gets its own temporary folder holding an 8×8 half-transparent red logo and a saved
// project whose only change is the MKV format.
struct RenderCommandTest : ::testing::Test {
    QTemporaryDir folder;

    void SetUp() override {
        QImage logo(8, 8, QImage::Format_ARGB32);
        logo.fill(qRgba(255, 0, 0, 128));
        ASSERT_TRUE(logo.save(folder.filePath("logo.png")));
        TWatermarkProject project;
        // The later test expects this MKV format to survive a command that gives no --format.
        ChangeFormat(project.Choices, ofMkv);
        QString error;
        ASSERT_TRUE(SaveProject(folder.filePath("p.lumetra"), project.Layers, project.Effects,
                                project.Choices, &error));
    }

    // The prepared watermark for `arguments` (after the program name), or the reason it is refused.
    std::optional<TWatermarkProject> Prepared(QStringList arguments, QString* error) {
        bool help = false;
        // ParseRenderCommand reads the list the way argv is laid out, with the program name first,
        // so callers pass only the arguments after it.
        arguments.prepend("lumetra-render");
        const std::optional<TRenderCommand> command = ParseRenderCommand(arguments, error, &help);
        // Prepare runs only when parsing succeeded. Whichever step fails leaves its reason in
        // `error`.
        if (!command || !watermark.Prepare(*command, error)) {
            return std::nullopt;
        }
        return watermark.NewCopy();
    }

    // The watermark outlives each call to Prepared, so a test can ask it for further copies after
    // the first.
    TRenderWatermark watermark;
};

TEST_F(RenderCommandTest, RefusalsNameTheProblem) {
    const QString logo = folder.filePath("logo.png");
    const QString project = folder.filePath("p.lumetra");
    const struct {
        QStringList arguments;
        const char* expected;
    } cases[] = {
        {{"--text", "x", "v.mp4"}, "--output-dir is required"},
        {{"--output-dir", "o", "v.mp4"}, "give a --project"},
        {{"--output-dir", "o", "--text", "x"}, "no video"},
        {{"--output-dir", "o", "--text", "x", "-j", "0", "v.mp4"}, "-j wants"},
        {{"--output-dir", "o", "--text", "x", "--threads", "0", "v.mp4"}, "--threads wants"},
        {{"--output-dir", "o", "--text", "x", "--opacity", "101", "v.mp4"}, "--opacity"},
        {{"--output-dir", "o", "--text", "x", "--position", "5", "v.mp4"}, "--position"},
        {{"--output-dir", "o", "--text", "x", "--angle", "-1", "v.mp4"}, "--angle"},
        {{"--output-dir", "o", "--text", "x", "--bogus", "v.mp4"}, "bogus"},
        {{"--output-dir", "o", "--text", "x", "--format", "XYZ", "v.mp4"}, "unknown format"},
        {{"--output-dir", "o", "--text", "x", "--format", "MP4", "--video-encoder", "DivX", "v.mp4"},
         "--video-encoder"},
        {{"--output-dir", "o", "--text", "x", "--frame-size", "7x7", "v.mp4"},
         "--frame-size: \"7x7\" is not offered"},
        {{"--output-dir", "o", "--image", folder.filePath("none.png"), "v.mp4"}, "cannot read the picture"},
        {{"--output-dir", "o", "--image", "/dev/zero", "v.mp4"}, "cannot read the picture"},
        {{"--output-dir", "o", "--project", folder.filePath("none.lumetra"), "v.mp4"}, "is not a file"},
        {{"--output-dir", "o", "--text", "x", "--slice", "1/2", "v.mp4"}, "--slice needs a --list"},
        {{"--output-dir", "o", "--text", "x", "--list", "l.txt", "--slice", "3/2"}, "--slice wants"},
        {{"--output-dir", "o", "--project", project, "--image", logo, "v.mp4"}, nullptr},
        {{"--output-dir", "o", "--text", "x", "--list", "l.txt", "--slice", "2/2", "--skip-existing",
          "--threads", "2"},
         nullptr},
    };
    // SCOPED_TRACE tags any failure with the arguments of the case that caused it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QString error;
        const bool prepared = Prepared(c.arguments, &error).has_value();
        // A null expectation marks a case that must prepare. The second such case expects success
        // even with l.txt not read at this stage.
        if (c.expected == nullptr) {
            EXPECT_TRUE(prepared) << qPrintable(error);
        } else {
            EXPECT_FALSE(prepared);
            // Only a fragment of the message is checked, so the wording around it may change.
            EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << qPrintable(error);
        }
    }
}

TEST_F(RenderCommandTest, QuickFlagsGoOnTopOfTheProjectAndSettingsOverrideIt) {
    QString error;
    std::optional<TWatermarkProject> copy = Prepared(
        {"--project", folder.filePath("p.lumetra"), "--output-dir", folder.filePath("out"), "--text",
         "\u00a9 ACME 2026", "--image", folder.filePath("logo.png"), "--position", "12.5,40", "--opacity",
         "50", "--tiled", "--angle", "30", "--frame-size", "1280x720", "--no-subtitles", "v.mp4"},
        &error);
    ASSERT_TRUE(copy) << qPrintable(error);
    // The quick flags add two layers, text first and then the picture, which the static_casts
    // below rely on.
    ASSERT_EQ(copy->Layers.size(), 2u);
    const auto& text = static_cast<const TTextLayer&>(*copy->Layers[0]);
    const auto& picture = static_cast<const TImageLayer&>(*copy->Layers[1]);
    EXPECT_EQ(text.Lines, QStringList{"\u00a9 ACME 2026"});
    EXPECT_EQ(picture.Picture.Width(), 8);
    // "12.5,40" sets X and Y on both layers; each check reads one coordinate from either layer.
    EXPECT_EQ(text.X, 12.5);
    EXPECT_EQ(picture.Y, 40);
    EXPECT_EQ(text.Opacity, 128); // 127.5 rounds to even
    // The opacity percentage is applied to the picture layer too, giving the same 128.
    EXPECT_EQ(picture.Opacity, 128);
    EXPECT_EQ(text.Rotation, 30);
    // --tiled becomes a Tiled value of 1.
    EXPECT_EQ(picture.Tiled, 1);
    // The project's MKV stays; the command's settings and folder win.
    EXPECT_EQ(copy->Choices.Format.Index, static_cast<int>(ofMkv));
    // --frame-size and --no-subtitles override the project's choices, while the format is left as
    // the project saved it.
    EXPECT_EQ(copy->Choices.FrameSize.Text(), "1280x720");
    EXPECT_FALSE(copy->Choices.Subtitles);
    // Giving --output-dir turns on writing to a new folder and sets that folder.
    EXPECT_TRUE(copy->Choices.ToNewFolder);
    EXPECT_EQ(copy->Choices.OutputFolder, folder.filePath("out"));
    // Every copy is a new set of layers: conversions side by side never share one.
    EXPECT_NE(watermark.NewCopy().Layers[0].get(), copy->Layers[0].get());
}

} // namespace
