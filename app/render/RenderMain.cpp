// lumetra-render: watermarks videos without a display, with the program's own layers, effects,
// run builder, per-frame hook and media engine, so that its outputs hold the pixels the program
// would write. See the README for its options.
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <QDir>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QSocketNotifier>

#include "media/MediaLibrary.h"
#include "pipeline/PersonalNames.h"
#include "pipeline/RecipientList.h"
#include "platform/ProgramFolder.h"
#include "platform/RuntimeFolder.h"
#include "render/RenderCommandLine.h"
#include "render/RenderReport.h"
#include "render/RenderSession.h"
#include "render/RenderWatermark.h"
#include "render/VideoSlice.h"

namespace {

// The first SIGINT or SIGTERM only writes the signal's number into a pipe; the main thread reads it
// and stops the conversions. A second one ends the program at once, as if it were not handled
// (the main thread may be waiting for an encoder to finish its output).
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t signalsSeen = 0;

void OnSignal(int signal) {
    if (signalsSeen != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    signalsSeen = 1;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &number, 1);
}

// Stops `session` at the first SIGINT or SIGTERM; the signal's number goes into `caught`.
void StopOnSignals(TRenderSession& session, QSocketNotifier& notifier, int& caught) {
    QObject::connect(&notifier, &QSocketNotifier::activated, [&session, &caught] {
        char number = 0;
        if (read(signalPipe[0], &number, 1) == 1) {
            caught = number;
            session.Stop();
        }
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int CannotStart(const QString& message) {
    std::fprintf(stderr, "lumetra-render: %s\n", qPrintable(message));
    return reCannotStart;
}

// The videos of the command line, then the list's; the run converts those of the command line
// and this task's slice of the list (the command line's slice, else the array task's, else the
// whole list). std::nullopt with `error` set when the list cannot be read.
std::optional<TRunVideos> VideosOf(const TRenderCommand& command, const std::optional<TSlice>& slice,
                                   qsizetype copiesPerVideo, QString* error) {
    if (command.ListFile.isEmpty()) {
        return RunVideosOf(command.Videos, {}, std::nullopt, copiesPerVideo);
    }
    const std::optional<QStringList> listed = ReadVideoList(command.ListFile, error);
    if (!listed) {
        return std::nullopt;
    }
    return RunVideosOf(command.Videos, *listed, slice, copiesPerVideo);
}

// The recipients list, checked whole with the name pattern before anything runs; nullptr without
// one, and false with `error` set (naming the line) when it is refused.
bool ReadRecipientsOf(const TRenderCommand& command, std::shared_ptr<const TRecipientList>* recipients,
                      QString* error) {
    if (command.RecipientsFile.isEmpty()) {
        return true;
    }
    auto list = std::make_shared<TRecipientList>();
    if (!ReadRecipients(command.RecipientsFile, list.get(), error)) {
        return false;
    }
    const QString pattern = command.NamePattern.isEmpty() ? kDefaultNamePattern : command.NamePattern;
    if (!CheckNamePattern(pattern, list->Columns, error)) {
        *error = QStringLiteral("--name-pattern: ") + *error;
        return false;
    }
    *recipients = std::move(list);
    return true;
}

int Render(const TRenderCommand& command) {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const std::optional<TSlice> slice =
        command.ListFile.isEmpty() ? std::nullopt
                                   : (command.Slice ? command.Slice : SliceFromEnvironment(environment));
    QString error;
    std::shared_ptr<const TRecipientList> recipients;
    if (!ReadRecipientsOf(command, &recipients, &error)) {
        return CannotStart(error);
    }
    const qsizetype copies = recipients ? static_cast<qsizetype>(recipients->Rows.size()) : 1;
    const std::optional<TRunVideos> videos = VideosOf(command, slice, copies, &error);
    if (!videos) {
        return CannotStart(error);
    }
    TRenderWatermark watermark;
    if (!watermark.Prepare(command, &error)) {
        return CannotStart(error);
    }
    if (!QDir().mkpath(command.OutputFolder)) {
        return CannotStart(QStringLiteral("cannot create the output folder %1").arg(command.OutputFolder));
    }
    const QString dataFolder = ProgramFolder() + QStringLiteral("Data");
    TMediaEngine* engine = LoadMediaEngine(dataFolder, &error);
    if (engine == nullptr) {
        return CannotStart(error);
    }
    TJsonLinesReporter json(stdout, TaskName(environment, slice));
    TTerminalReporter terminal(stdout, stderr, isatty(fileno(stdout)) != 0);
    TRenderReporter& reporter = command.Json ? static_cast<TRenderReporter&>(json) : terminal;

    if (pipe(signalPipe) != 0) {
        return CannotStart(QStringLiteral("cannot set up signal handling"));
    }
    TRenderSession session(*engine, watermark, reporter, command.Jobs, dataFolder, command.SkipExisting);
    session.LimitProcessors(command.Processors);
    if (recipients) {
        session.MakeCopiesFor(recipients, command.NamePattern);
    }
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    int caught = 0;
    StopOnSignals(session, notifier, caught);
    if (!session.Run(*videos, &error)) {
        return CannotStart(error);
    }
    const int exitCode = RenderExitCode(session.Results(), caught);
    if (command.Json) {
        json.Finished(session.Results(), exitCode);
    } else {
        terminal.Finished(session.Results());
    }
    return exitCode;
}

} // namespace

int main(int argc, char* argv[]) {
    EnsureRuntimeFolder();
    // No display is needed: the layers draw with Qt's fonts (found through fontconfig) on images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumetra-render"));
    QString message;
    bool helpAsked = false;
    const std::optional<TRenderCommand> command =
        ParseRenderCommand(QCoreApplication::arguments(), &message, &helpAsked);
    if (helpAsked) {
        std::fputs(qPrintable(message), stdout);
        return reOk;
    }
    if (!command) {
        return CannotStart(message + QStringLiteral(" (see --help)"));
    }
    return Render(*command);
}
