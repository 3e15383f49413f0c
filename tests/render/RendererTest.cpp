// The renderer program against the program's own conversion run: the same project on the same
// clips gives the same decoded frames; a bad file fails alone; SIGINT leaves a playable partial output under
// its hidden name; list slices and reruns that skip complete outputs; videos of one name get
// outputs of their own; nothing at a partial name is written through or over; lists from pipes.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "GeneratedMedia.h"
#include "PromptRecorder.h"
#include "ShellFixtures.h"
#include "TestFiles.h"
#include "layers/SignLayer.h"
#include "layers/TextLayer.h"
#include "media/MediaEngine.h"
#include "output/EngineCapabilities.h"
#include "pipeline/VideoProbe.h"
#include "pipeline/WatermarkProject.h"
#include "render/RenderWatermark.h"
#include "settings/ProductInfo.h"
#include "shell/ConversionRun.h"

namespace {

const QString kRenderer = QStringLiteral(LUMETRA_PROGRAM_DIR "/lumetra-render");

// The output dialog as the run sees it, with the project's choices.
class TProjectRunView : public TRunView {
public:
    explicit TProjectRunView(TOutputChoices choices) : choices_(std::move(choices)) {}
    TOutputChoices& Choices() override { return choices_; }
    void ShowRunning() override {}
    void ShowClip(const QString&) override {}
    void ShowProgress(int, int) override {}
    void Finish() override { finished = true; }
    bool RunAborted() const override { return aborted_; }
    void SetRunAborted() override { aborted_ = true; }
    QString RecipientsFile() const override { return recipients; }
    bool finished = false;
    QString recipients;

private:
    TOutputChoices choices_;
    bool aborted_ = false;
};

void WaitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(120'000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    ASSERT_TRUE(done());
}

// A moving text, a shape and two effects, into MP4.
QString WriteProject(const QString& path) {
    TWatermarkProject project;
    auto shape = std::make_unique<TSignLayer>(skRectangle);
    shape->Points = {{4 << 16, 4 << 16}, {30 << 16, 20 << 16}};
    shape->LineColor = qRgb(255, 255, 0);
    shape->LineWidth = 2;
    shape->Opacity = 255;
    shape->Rotation = 15;
    InsertNewLayer(project.Layers, TLayerPtr(shape.release()));
    auto text = std::make_unique<TTextLayer>(QStringList{"ACME"});
    text->TextColor = qRgb(255, 0, 255);
    text->FontName = "DejaVu Sans";
    text->FontSize = 12;
    text->ScaleW = text->ScaleH = 100;
    text->AlignLeft = true;
    text->Opacity = 255;
    text->X = 0;
    text->Y = 50;
    text->KeyTime = 0;
    text->AddKeyFrame();
    text->X = 60;
    text->KeyTime = 900000;
    text->AddKeyFrame();
    InsertNewLayer(project.Layers, TLayerPtr(text.release()));
    project.Effects.Contrast = 60;
    project.Effects.FlipV = 1;
    ChangeFormat(project.Choices, ofMp4);
    QString error;
    EXPECT_TRUE(SaveProject(path, project.Layers, project.Effects, project.Choices, &error))
        << qPrintable(error);
    return path;
}

// Every decoded picture of `file`, as 24-bit bytes.
std::vector<QByteArray> DecodedFrames(const QString& file) {
    std::unique_ptr<TFFDecoder> decoder = LoadedEngine().NewDecoder();
    std::vector<QByteArray> frames;
    if (!decoder->Open(file)) {
        ADD_FAILURE() << "cannot open " << file.toStdString();
        return frames;
    }
    decoder->SetOutputDepth(24);
    TFastBMP picture;
    while (decoder->DecodeNextVideoFrame() && decoder->CopyPicture(picture)) {
        QByteArray bytes;
        for (int y = 0; y < picture.Height(); ++y) {
            bytes.append(reinterpret_cast<const char*>(picture.Row(y)), picture.Width() * 3);
        }
        frames.push_back(bytes);
    }
    return frames;
}

// The lines the renderer printed, as JSON objects.
std::vector<QJsonObject> JsonLines(const QByteArray& output) {
    std::vector<QJsonObject> lines;
    for (const QByteArray& line : output.split('\n')) {
        if (!line.isEmpty()) {
            lines.push_back(QJsonDocument::fromJson(line).object());
        }
    }
    return lines;
}

QStringList Listed(const QJsonObject& finished, const char* outcome) {
    QStringList files;
    for (const QJsonValue& file : finished.value(QLatin1String(outcome)).toArray()) {
        files << file.toString();
    }
    return files;
}

// Converts the listed videos as the program's run does, into `view`'s choices; the number of
// conversions that failed.
int RunInTheProgram(TShellState& state, TProjectRunView& view) {
    std::unique_ptr<TFFEncoder> encoder = LoadedEngine().NewEncoder();
    TRunHooks hooks;
    hooks.Options = [] {
        TOptionValues options;
        options.AfterDone = AfterDoneNothing;
        options.SoundOn = false;
        return options;
    };
    TConversionRun run(LoadedEngine(), *encoder, state, hooks, CapabilitiesOf(LoadedEngine()));
    run.BeginRun();
    run.StartTasks(view);
    WaitUntil([&] { return view.finished; });
    return run.FailedJobs();
}

TEST(RendererTest, OutputsMatchTheProgramsRunAndABadFileFailsAlone) {
    QTemporaryDir folder;
    const QString projectFile = WriteProject(folder.filePath("brand.lumetra"));
    const QStringList clips = {GeneratedClip("video_audio.mp4"), GeneratedClip("silent.avi")};
    QFile junk(folder.filePath("junk.mp4"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a video");
    junk.close();

    // The program's run, with the project opened as the program opens it.
    TProjectLoad load = LoadProject(projectFile);
    ASSERT_TRUE(load.Project) << qPrintable(load.Error);
    TPromptRecorder prompts;
    TShellState state;
    state.LayerList = std::move(load.Project->Layers);
    state.EffectSettings = load.Project->Effects;
    std::unique_ptr<TFFDecoder> decoder = LoadedEngine().NewDecoder();
    for (const QString& clip : clips) {
        state.VideoList.push_back(ProbeVideo(*decoder, clip));
    }
    TOutputChoices choices = load.Project->Choices;
    choices.OutputFolder = folder.filePath("program");
    QDir().mkpath(choices.OutputFolder);
    TProjectRunView view(choices);
    RunInTheProgram(state, view);

    const QString missing = folder.filePath("missing.mp4");
    QProcess renderer;
    renderer.start(kRenderer, {"--project", projectFile, "--output-dir", folder.filePath("rendered"),
                               "--json", clips[0], junk.fileName(), missing, clips[1]});
    ASSERT_TRUE(renderer.waitForFinished(120000));
    EXPECT_EQ(renderer.exitCode(), 1) << renderer.readAllStandardError().toStdString();
    const std::vector<QJsonObject> lines = JsonLines(renderer.readAllStandardOutput());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Listed(lines.back(), "failed"), (QStringList{junk.fileName(), missing}));
    EXPECT_EQ(Listed(lines.back(), "converted"), clips);
    std::map<QString, QString> reasons;
    for (const QJsonObject& line : lines) {
        if (line.value("event") == "failed") {
            reasons[line.value("input").toString()] = line.value("error").toString();
        }
    }
    EXPECT_EQ(reasons[junk.fileName()], "cannot open it as a video");
    EXPECT_EQ(reasons[missing], "not found");

    for (const char* name : {"video_audio_(new).mp4", "silent_(new).mp4"}) {
        SCOPED_TRACE(name);
        const std::vector<QByteArray> program =
            DecodedFrames(QDir(folder.filePath("program")).filePath(QLatin1String(name)));
        const std::vector<QByteArray> rendered =
            DecodedFrames(QDir(folder.filePath("rendered")).filePath(QLatin1String(name)));
        ASSERT_EQ(rendered.size(), program.size());
        EXPECT_GE(program.size(), 20u);
        for (size_t i = 0; i < program.size(); ++i) {
            ASSERT_EQ(rendered[i], program[i]) << "frame " << i;
        }
    }
}

// Without XDG_RUNTIME_DIR (a batch job, a login over ssh) the renderer makes itself a private
// runtime folder instead of having Qt warn on every run, and mends one left with loose permissions.
TEST(RendererTest, VersionRunsQuietlyWithoutARuntimeFolder) {
    for (const bool leftLoose : {false, true}) {
        SCOPED_TRACE(leftLoose ? "a loose folder left behind" : "no folder yet");
        QTemporaryDir temporary;
        const QString runtime = temporary.filePath(QStringLiteral("lumetra-runtime-%1").arg(geteuid()));
        if (leftLoose) {
            ASSERT_TRUE(QDir().mkdir(runtime));
            ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner | QFile::ReadOther |
                                                           QFile::ExeOther));
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("XDG_RUNTIME_DIR");
        environment.insert("TMPDIR", temporary.path());
        QProcess renderer;
        renderer.setProcessEnvironment(environment);
        renderer.start(kRenderer, {"--version"});
        ASSERT_TRUE(renderer.waitForFinished(60000));
        EXPECT_EQ(renderer.exitCode(), 0);
        EXPECT_EQ(renderer.readAllStandardOutput(),
                  "lumetra-render " + ProductInfo::Version().toUtf8() + "\n");
        EXPECT_EQ(renderer.readAllStandardError(), "");
        struct stat status = {};
        ASSERT_EQ(stat(QFile::encodeName(runtime).constData(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 07777, 0700u);
    }
}

TEST(RendererTest, JobsConvertSideBySideWithTheirShareOfThreads) {
    QTemporaryDir folder;
    const QStringList clips = {GeneratedClip("video_audio.mp4"), GeneratedClip("silent.avi"),
                               GeneratedClip("video_audio.mp4")};
    QProcess renderer;
    renderer.start(kRenderer, QStringList{"--text", "ACME", "--format", "MKV", "--output-dir", folder.path(),
                                          "--json", "-j", "2"} +
                                  clips);
    ASSERT_TRUE(renderer.waitForFinished(120000));
    EXPECT_EQ(renderer.exitCode(), 0) << renderer.readAllStandardError().toStdString();
    const QString threads = QStringLiteral(" -threads %1").arg(std::max(1, QThread::idealThreadCount() / 2));
    QStringList outputs;
    for (const QJsonObject& line : JsonLines(renderer.readAllStandardOutput())) {
        if (line.value("event") == "started") {
            EXPECT_TRUE((" " + line.value("options").toString()).contains(threads))
                << line.value("options").toString().toStdString();
            outputs << QFileInfo(line.value("output").toString()).fileName();
        }
    }
    outputs.sort();
    EXPECT_EQ(outputs, (QStringList{"silent_(new).mkv", "video_audio_(new).mkv", "video_audio_(new_1).mkv"}));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), outputs);
}

TEST(RendererTest, SigintStopsKeepingAPlayablePartialAndStartsNoMore) {
    QTemporaryDir folder;
    const QString longClip = GeneratedClip("long.mp4");
    const QString shortClip = GeneratedClip("video_audio.mp4");
    QProcess renderer;
    renderer.start(kRenderer,
                   {"--text", "ACME", "--output-dir", folder.path(), "--json", longClip, shortClip});
    ASSERT_TRUE(renderer.waitForStarted());
    // Signal once the conversion is under way (the first progress line), while its partial
    // output is on disk.
    QByteArray seen;
    while (!seen.contains("\"progress\"") && renderer.waitForReadyRead(60000)) {
        seen += renderer.readAllStandardOutput();
    }
    ASSERT_TRUE(seen.contains("\"progress\""));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{".long_(new).partial.avi"});
    ::kill(static_cast<pid_t>(renderer.processId()), SIGINT);
    ASSERT_TRUE(renderer.waitForFinished(60000));
    EXPECT_EQ(renderer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(renderer.exitCode(), 128 + SIGINT);
    const std::vector<QJsonObject> lines = JsonLines(seen + renderer.readAllStandardOutput());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Listed(lines.back(), "stopped"), QStringList{longClip});
    EXPECT_EQ(Listed(lines.back(), "notStarted"), QStringList{shortClip});
    // A stopped conversion keeps its output playable under the hidden partial name, which no
    // rerun takes for a finished output.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{".long_(new).partial.avi"});
    // It was finished by the encoder: its header and index let ffprobe read its video stream.
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0",
                            folder.filePath(".long_(new).partial.avi")});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_TRUE(probe.readAllStandardOutput().contains("video"));
}

// The ended lines of a run by input: outcome, task and time taken.
std::map<QString, QJsonObject> EndedLines(const QByteArray& output) {
    std::map<QString, QJsonObject> ended;
    for (const QJsonObject& line : JsonLines(output)) {
        if (line.contains("seconds")) {
            ended[line.value("input").toString()] = line;
        }
    }
    return ended;
}

// A damaged source (a download cut to a third, its index intact) fails with how far it got, and
// what could be converted stays, playable, under its hidden partial name; the file beside it
// converts.
TEST(RendererTest, ASourceThatEndsEarlyFailsKeepingWhatWasConverted) {
    QTemporaryDir folder;
    const QString cut = folder.filePath("cut.mp4");
    {
        QFile whole(GeneratedClip("ten_seconds.mp4"));
        QFile part(cut);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly) && part.open(QIODevice::WriteOnly));
        part.write(whole.read(whole.size() / 3));
    }
    const QString intact = GeneratedClip("video_audio.mp4");
    const QString outputs = folder.filePath("out");
    QProcess renderer;
    renderer.start(kRenderer, {"--text", "ACME", "--output-dir", outputs, "--json", cut, intact});
    ASSERT_TRUE(renderer.waitForFinished(120000));
    EXPECT_EQ(renderer.exitCode(), 1) << renderer.readAllStandardError().toStdString();
    const QByteArray printed = renderer.readAllStandardOutput();
    std::map<QString, QJsonObject> ended = EndedLines(printed);
    const QString partial = QDir(outputs).filePath(".cut_(new).partial.avi");
    EXPECT_EQ(ended[cut].value("event").toString(), "failed");
    EXPECT_TRUE(QRegularExpression(R"(^converted only 3\.\d s of 10\.0 s$)")
                    .match(ended[cut].value("error").toString())
                    .hasMatch())
        << ended[cut].value("error").toString().toStdString();
    EXPECT_TRUE(ended[cut].value("outputKept").toBool());
    EXPECT_EQ(ended[cut].value("output").toString(), partial);
    EXPECT_EQ(ended[intact].value("event").toString(), "converted");
    EXPECT_FALSE(ended[intact].contains("outputKept"));
    EXPECT_EQ(Listed(JsonLines(printed).back(), "failed"), QStringList{cut});
    EXPECT_EQ(QDir(outputs).entryList(QDir::Files | QDir::Hidden),
              (QStringList{".cut_(new).partial.avi", "video_audio_(new).avi"}));
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", partial});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_NEAR(probe.readAllStandardOutput().trimmed().toDouble(), 3.0, 0.4);
}

TEST(RendererTest, ListSlicesAndRerunsSkipCompleteOutputs) {
    QTemporaryDir folder;
    const QStringList clips = {GeneratedClip("video_audio.mp4"), GeneratedClip("silent.avi"),
                               GeneratedClip("corner.mp4")};
    QFile list(folder.filePath("videos.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write((clips.join('\n') + '\n').toUtf8());
    list.close();
    const QString out = folder.filePath("out");
    const QStringList common = {"--text", "ACME",   "--format", "MKV",           "--output-dir",
                                out,      "--json", "--list",   list.fileName(), "--skip-existing"};

    // The second of two slices: the last two videos; every line names the task.
    QProcess renderer;
    renderer.start(kRenderer, common + QStringList{"--slice", "2/2"});
    ASSERT_TRUE(renderer.waitForFinished(120000));
    EXPECT_EQ(renderer.exitCode(), 0) << renderer.readAllStandardError().toStdString();
    std::map<QString, QJsonObject> ended = EndedLines(renderer.readAllStandardOutput());
    ASSERT_EQ(ended.size(), 2u);
    for (const QString& clip : {clips[1], clips[2]}) {
        EXPECT_EQ(ended[clip].value("event"), "converted");
        EXPECT_EQ(ended[clip].value("task"), "2/2");
        EXPECT_GT(ended[clip].value("seconds").toDouble(), 0);
    }
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"corner_(new).mkv", "silent_(new).mkv"}));
    const QDateTime written = QFileInfo(QDir(out).filePath("corner_(new).mkv")).lastModified();

    // The whole list again: only the missing output is made, the others are left alone.
    renderer.start(kRenderer, common);
    ASSERT_TRUE(renderer.waitForFinished(120000));
    EXPECT_EQ(renderer.exitCode(), 0) << renderer.readAllStandardError().toStdString();
    ended = EndedLines(renderer.readAllStandardOutput());
    EXPECT_EQ(ended[clips[0]].value("event"), "converted");
    EXPECT_EQ(ended[clips[1]].value("event"), "skipped");
    EXPECT_EQ(ended[clips[2]].value("event"), "skipped");
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"corner_(new).mkv", "silent_(new).mkv", "video_audio_(new).mkv"}));
    EXPECT_EQ(QFileInfo(QDir(out).filePath("corner_(new).mkv")).lastModified(), written);
}

// The colour of the middle picture of `file` at (x, y).
QRgb PixelOf(const QString& file, int x, int y, int width) {
    const std::vector<QByteArray> frames = DecodedFrames(file);
    if (frames.empty()) {
        return 0;
    }
    const QByteArray& frame = frames[frames.size() / 2];
    const qsizetype at = (static_cast<qsizetype>(y) * width + x) * 3;
    return qRgb(static_cast<uchar>(frame[at + 2]), static_cast<uchar>(frame[at + 1]),
                static_cast<uchar>(frame[at]));
}

// Two videos of one name (clip.mp4 blue, clip.avi red) get outputs of their own: converted side by
// side, in a slice of their list (named as the whole list names them), and in a rerun that skips
// only what is complete.
TEST(RendererTest, SameNamedVideosGetTheirOwnOutputsInEverySlice) {
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(GeneratedClip("corner.mp4"), folder.filePath("clip.mp4")));
    ASSERT_TRUE(QFile::copy(GeneratedClip("red.avi"), folder.filePath("clip.avi")));
    const QString blue = folder.filePath("clip.mp4"), red = folder.filePath("clip.avi");
    WriteTestFile(folder.filePath("videos.txt"), "clip.mp4\nclip.avi\n");
    const QStringList common = {"--text", "ACME",     "--position",
                                "5,20",   "--format", "MKV",
                                "--json", "--list",   folder.filePath("videos.txt")};
    const auto run = [&](const QString& out, const QStringList& more) {
        QProcess renderer;
        renderer.start(kRenderer, common + QStringList{"--output-dir", out} + more);
        EXPECT_TRUE(renderer.waitForFinished(120000));
        EXPECT_EQ(renderer.exitCode(), 0) << renderer.readAllStandardError().toStdString();
        return EndedLines(renderer.readAllStandardOutput());
    };
    const QString together = folder.filePath("together");
    // With --skip-existing the outputs keep their plain names: each still gets one of its own.
    run(together, {"-j", "2", "--skip-existing"});
    EXPECT_EQ(QDir(together).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"clip_(new).mkv", "clip_(new_1).mkv"}));
    // Each output holds its own video: blue or red away from the watermark and the blue clip's box.
    const QRgb first = PixelOf(QDir(together).filePath("clip_(new).mkv"), 56, 40, 64);
    const QRgb second = PixelOf(QDir(together).filePath("clip_(new_1).mkv"), 56, 40, 64);
    EXPECT_TRUE(qBlue(first) > 150 && qRed(first) < 100) << std::hex << first;
    EXPECT_TRUE(qRed(second) > 150 && qBlue(second) < 100) << std::hex << second;

    const QString sliced = folder.filePath("sliced");
    std::map<QString, QJsonObject> ended = run(sliced, {"--slice", "2/2", "--skip-existing"});
    EXPECT_EQ(ended[red].value("event"), "converted");
    EXPECT_EQ(QDir(sliced).entryList(QDir::Files | QDir::Hidden), QStringList{"clip_(new_1).mkv"});
    ended = run(sliced, {"--skip-existing"});
    EXPECT_EQ(ended[blue].value("event"), "converted");
    EXPECT_EQ(ended[red].value("event"), "skipped");
    EXPECT_EQ(QDir(sliced).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"clip_(new).mkv", "clip_(new_1).mkv"}));
}

// Whatever lies at an output's hidden partial name is never written through or over: the video
// fails alone with the reason, and the file there (a link's target, another input) is unchanged.
TEST(RendererTest, NothingAtAPartialNameIsWrittenThroughOrOver) {
    const struct {
        const char* what;
        bool anInput; // the thing at the partial name is given as an input too
    } rows[] = {{"a symbolic link", false}, {"another input", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir folder;
        const QString out = folder.filePath("out");
        ASSERT_TRUE(QDir().mkpath(out));
        const QString red = GeneratedClip("red.avi");
        const QString partial = QDir(out).filePath(".red_(new).partial.mkv");
        QString kept = partial;
        QStringList inputs = {red};
        if (row.anInput) {
            ASSERT_TRUE(QFile::copy(GeneratedClip("blue.avi"), partial));
            inputs << partial;
        } else {
            kept = folder.filePath("victim.txt");
            WriteTestFile(kept, "someone else's file");
            ASSERT_EQ(::symlink(QFile::encodeName(kept).constData(), QFile::encodeName(partial).constData()),
                      0);
        }
        const QByteArray before = ReadTestFile(kept);

        QProcess renderer;
        renderer.start(kRenderer,
                       QStringList{"--text", "ACME", "--format", "MKV", "--output-dir", out, "--json"} +
                           inputs);
        ASSERT_TRUE(renderer.waitForFinished(120000));
        EXPECT_EQ(renderer.exitCode(), 1);
        const QByteArray printed = renderer.readAllStandardOutput();
        const QString reason = EndedLines(printed)[red].value("error").toString();
        EXPECT_TRUE(reason.contains(partial)) << qPrintable(reason);
        const std::vector<QJsonObject> lines = JsonLines(printed);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(Listed(lines.back(), "failed"), QStringList{red});
        EXPECT_EQ(Listed(lines.back(), "converted"), row.anInput ? QStringList{partial} : QStringList{});
        EXPECT_EQ(ReadTestFile(kept), before);
        EXPECT_EQ(QFileInfo(partial).isSymLink(), !row.anInput);
        EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath("red_(new).mkv")));
    }
}

// A list read from a pipe converts its videos; a list that names no video, or a device that never
// ends, stops the renderer before anything starts.
TEST(RendererTest, ListsFromPipesAndListsRefused) {
    const QString red = GeneratedClip("red.avi");
    const struct {
        const char* list;
        QByteArray piped;
        int exitCode;
        const char* message; // on the error output
    } rows[] = {
        {"/dev/stdin", "# from a pipe\n" + QFile::encodeName(red) + "\n", 0, ""},
        {"/dev/stdin", "# nothing\n\n", 2, "names no video"},
        {"/dev/zero", "", 2, "NUL bytes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.list + (" " + row.piped).toStdString());
        QTemporaryDir folder;
        QProcess renderer;
        renderer.start(kRenderer, {"--text", "ACME", "--format", "MKV", "--output-dir", folder.path(),
                                   "--list", row.list});
        ASSERT_TRUE(renderer.waitForStarted());
        renderer.write(row.piped);
        renderer.closeWriteChannel();
        ASSERT_TRUE(renderer.waitForFinished(120000));
        EXPECT_EQ(renderer.exitCode(), row.exitCode);
        EXPECT_TRUE(renderer.readAllStandardError().contains(row.message));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  row.exitCode == 0 ? QStringList{"red_(new).mkv"} : QStringList{});
    }
}

// A solid grey clip, large enough that a line of text leaves most rows untouched.
QString GreyClip(const QString& name, const QStringList& extra = {}) {
    return GeneratedMedia(QStringLiteral("lumetra-recipient-clips-" LUMETRA_FIXTURE_TAG), name,
                          QStringList{"-f", "lavfi", "-i", "color=c=gray:size=160x96:rate=25:duration=0.4",
                                      "-c:v", "mpeg4", "-q:v", "2"} +
                              extra);
}

// Runs the renderer to its end; its exit code.
int Render(const QStringList& arguments, QByteArray* errors = nullptr) {
    QProcess renderer;
    renderer.start(kRenderer, arguments);
    EXPECT_TRUE(renderer.waitForFinished(120000));
    const QByteArray printed = renderer.readAllStandardError();
    if (errors != nullptr) {
        *errors = printed;
    }
    EXPECT_EQ(renderer.exitStatus(), QProcess::NormalExit) << printed.toStdString();
    return renderer.exitCode();
}

// Whether two files' decoded pictures are the same, naming the first that differs.
testing::AssertionResult SameFrames(const QString& file, const QString& other) {
    const std::vector<QByteArray> frames = DecodedFrames(file), others = DecodedFrames(other);
    if (frames.empty() || frames.size() != others.size()) {
        return testing::AssertionFailure() << frames.size() << " and " << others.size() << " pictures";
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i] != others[i]) {
            return testing::AssertionFailure() << "picture " << i << " differs";
        }
    }
    return testing::AssertionSuccess();
}

// The rows of 24-bit `frame` (of `width`) in which it differs from `other`.
std::pair<int, int> DifferingRows(const QByteArray& frame, const QByteArray& other, int width) {
    const qsizetype stride = static_cast<qsizetype>(width) * 3;
    int first = -1, last = -1;
    for (qsizetype row = 0; row * stride < frame.size(); ++row) {
        if (frame.mid(row * stride, stride) != other.mid(row * stride, stride)) {
            first = first < 0 ? static_cast<int>(row) : first;
            last = static_cast<int>(row);
        }
    }
    return {first, last};
}

// Two recipients × two clips: four outputs named by the pattern, each showing its recipient's
// values — the very pixels of a run whose text is written out — so the copies differ only in the
// rows of the text.
TEST(RendererTest, OneCopyPerVideoAndRecipientWithTheFieldsFilledIn) {
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(GreyClip("grey.avi"), folder.filePath("intro.avi")));
    ASSERT_TRUE(QFile::copy(GreyClip("grey.avi"), folder.filePath("reel.avi")));
    const QStringList clips = {folder.filePath("intro.avi"), folder.filePath("reel.avi")};
    WriteTestFile(folder.filePath("list.csv"),
                  "recipient,email,id\nAna,ana@example.org,A7\n\"Bo, Jr\",bo@x,B8\n");
    const QStringList common = {"--position", "5,85", "--format", "MKV", "-j", "2", "--json"};

    ASSERT_EQ(Render(common +
                     QStringList{"--text", "{recipient} {id}", "--output-dir", folder.filePath("out"),
                                 "--recipients", folder.filePath("list.csv"), "--name-pattern",
                                 "{file}_{recipient}"} +
                     clips),
              0);
    EXPECT_EQ(QDir(folder.filePath("out")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"intro_Ana.mkv", "intro_Bo, Jr.mkv", "reel_Ana.mkv", "reel_Bo, Jr.mkv"}));
    for (const auto& [text, name] : {std::pair{"Ana A7", "Ana"}, std::pair{"Bo, Jr B8", "Bo, Jr"}}) {
        const QString literal = folder.filePath(QLatin1String(name) + "-literal");
        ASSERT_EQ(Render(common + QStringList{"--text", text, "--output-dir", literal, clips[0]}), 0);
        for (const char* clip : {"intro", "reel"}) {
            SCOPED_TRACE(QStringLiteral("%1 for %2").arg(clip, name).toStdString());
            EXPECT_TRUE(SameFrames(folder.filePath(QStringLiteral("out/%1_%2.mkv").arg(clip, name)),
                                   QDir(literal).filePath("intro_(new).mkv")));
        }
    }
    const std::vector<QByteArray> ana = DecodedFrames(folder.filePath("out/intro_Ana.mkv"));
    const std::vector<QByteArray> bo = DecodedFrames(folder.filePath("out/intro_Bo, Jr.mkv"));
    ASSERT_EQ(ana.size(), bo.size());
    for (size_t i = 0; i < ana.size(); ++i) {
        // The text's baseline is at row 81 of 96 and its letters reach some 22 rows up; the
        // codec's blocks spread a change a few rows further, never to the top half.
        const auto [first, last] = DifferingRows(ana[i], bo[i], 160);
        EXPECT_GE(first, 44) << "frame " << i;
        EXPECT_GT(last, first) << "frame " << i;
    }
}

// The program's run makes the same copies: one task per recipient, each drawn with its own values
// (the hook learns which task a picture belongs to), and the video's row done once its last copy is.
TEST(RendererTest, TheProgramsRunMakesTheSameCopies) {
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(GreyClip("grey.avi"), folder.filePath("intro.avi")));
    WriteTestFile(folder.filePath("list.csv"), "recipient,id\nAna,A7\nBo,B8\n");
    const QStringList common = {"--text", "{recipient} {id}", "--position", "5,85", "--format", "MKV"};
    ASSERT_EQ(Render(common + QStringList{"--output-dir", folder.filePath("rendered"), "--recipients",
                                          folder.filePath("list.csv"), folder.filePath("intro.avi")}),
              0);

    TShellState state;
    TRenderCommand command;
    command.Quick.Text = "{recipient} {id}";
    command.Quick.Y = 85;
    command.Quick.X = 5;
    AddQuickLayers(state.LayerList, command.Quick);
    std::unique_ptr<TFFDecoder> decoder = LoadedEngine().NewDecoder();
    state.VideoList.push_back(ProbeVideo(*decoder, folder.filePath("intro.avi")));
    TOutputChoices choices = DesignTimeChoices(folder.filePath("program"));
    ChangeFormat(choices, ofMkv);
    choices.ToNewFolder = true;
    QDir().mkpath(choices.OutputFolder);
    TProjectRunView view(choices);
    view.recipients = folder.filePath("list.csv");
    TPromptRecorder prompts;
    EXPECT_EQ(RunInTheProgram(state, view), 0);
    EXPECT_EQ(state.VideoList[0]->RunState.Stage, TVideoRunState::Done);
    EXPECT_EQ(QDir(folder.filePath("program")).entryList(QDir::Files),
              (QStringList{"intro_A7.mkv", "intro_B8.mkv"}));
    for (const char* name : {"intro_A7.mkv", "intro_B8.mkv"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SameFrames(QDir(folder.filePath("program")).filePath(name),
                               QDir(folder.filePath("rendered")).filePath(name)));
    }
    EXPECT_FALSE(
        SameFrames(folder.filePath("program/intro_A7.mkv"), folder.filePath("program/intro_B8.mkv")));
}

// A list or pattern that cannot make every copy is refused before anything runs, naming what is
// wrong; nothing is written.
TEST(RendererTest, RecipientListsAndPatternsRefusedBeforeAnythingRuns) {
    const struct {
        const char* list;
        const char* pattern; // empty: the default
        const char* message;
    } rows[] = {
        {"recipient,email,id\nAna,a@x,1\nBo,b@x\n", "", "line 3: 2 values for 3 columns"},
        {"recipient,id\nAna,1\nBo,1\n", "", "line 3: the id \"1\" is used twice"},
        {"recipient,id\nAna,1\nAna,2\n", "{file}_{recipient}", "would both be named grey_Ana.mkv"},
        {"recipient,id\nAna,1\n", "{file}_{nmae}", "--name-pattern: the name pattern uses {nmae}"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.list);
        QTemporaryDir folder;
        WriteTestFile(folder.filePath("list.csv"), row.list);
        QStringList arguments = {"--text",
                                 "{recipient}",
                                 "--format",
                                 "MKV",
                                 "--output-dir",
                                 folder.filePath("out"),
                                 "--recipients",
                                 folder.filePath("list.csv"),
                                 GreyClip("grey.avi")};
        if (*row.pattern != '\0') {
            arguments << "--name-pattern" << row.pattern;
        }
        QByteArray errors;
        EXPECT_EQ(Render(arguments, &errors), 2);
        EXPECT_TRUE(errors.contains(row.message)) << errors.toStdString();
        EXPECT_TRUE(QDir(folder.filePath("out")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// The start timecode a file carries is read when it is probed, so {timecode} counts on from it.
TEST(RendererTest, ProbingReadsTheStartTimecode) {
    std::unique_ptr<TFFDecoder> decoder = LoadedEngine().NewDecoder();
    const std::unique_ptr<TList_item> stamped =
        ProbeVideo(*decoder, GreyClip("timecode.mov", {"-timecode", "01:00:00:10"}));
    ASSERT_TRUE(stamped);
    EXPECT_EQ(stamped->StartTimecode, "01:00:00:10");
    EXPECT_EQ(stamped->FramesPerSecond, 25);
    const std::unique_ptr<TList_item> plain = ProbeVideo(*decoder, GreyClip("grey.avi"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->StartTimecode, "");
}

} // namespace
