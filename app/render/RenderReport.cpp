/*
 * Turns the session's per-file results into what the user sees, either JSON lines or terminal bars
 * and lines, and into the exit code. The session calls Started, Progress and Ended with a file's
 * index, then Finished once after the run. The JSON reporter adds the task name to every line and
 * prints progress only when a file's percentage changes. The terminal reporter keeps one bar per
 * running file and erases and redraws the whole block around each printed line, so the bars stay
 * below the lines of ended files.
 */
#include "render/RenderReport.h"

#include <cmath>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString OutcomeName(TFileOutcome outcome) {
    switch (outcome) {
    case TFileOutcome::Converted:
        return QStringLiteral("converted");
    case TFileOutcome::Failed:
        return QStringLiteral("failed");
    case TFileOutcome::Stopped:
        return QStringLiteral("stopped");
    case TFileOutcome::Running:
        return QStringLiteral("running");
    case TFileOutcome::Skipped:
        return QStringLiteral("skipped");
    // Waiting shares "notStarted" with the key Finished pre-fills for files that never ran.
    case TFileOutcome::Waiting:
        break;
    }
    return QStringLiteral("notStarted");
}

void PrintLine(FILE* out, const QJsonObject& object) {
    // Compact JSON holds no newline, so each event is exactly one line, and flushing at once lets
    // a reader follow the run as it goes.
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).constData(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

// Adds whom the copy is for, in a run with a recipients list.
QJsonObject WithRecipient(QJsonObject event, const TFileResult& result) {
    if (!result.Recipient.isEmpty()) {
        event.insert("recipient", result.Recipient);
    }
    return event;
}

QJsonObject FileEvent(const char* event, int file, const TFileResult& result) {
    return WithRecipient(
        {{"event", QLatin1String(event)}, {"file", file}, {"input", result.Input}, {"output", result.Output}},
        result);
}

// The input as the terminal names it, with whom the copy is for.
QString InputText(const TFileResult& result) {
    return result.Recipient.isEmpty() ? result.Input
                                      : QStringLiteral("%1 (for %2)").arg(result.Input, result.Recipient);
}

QString Bar(const QString& name, int percent) {
    constexpr int kWidth = 30;
    // −1 means the total time is unknown. Otherwise, for 42 percent, 42*30/100 = 12 '#' and 18 '.'
    // are drawn, and the number is padded to three characters.
    if (percent < 0) {
        return QStringLiteral("%1 [%2]  ...").arg(name, QString(kWidth, QLatin1Char('?')));
    }
    const int filled = percent * kWidth / 100;
    return QStringLiteral("%1 [%2%3] %4%")
        .arg(name, QString(filled, QLatin1Char('#')), QString(kWidth - filled, QLatin1Char('.')))
        .arg(percent, 3);
}

} // namespace

int RenderExitCode(const std::vector<TFileResult>& results, int signal) {
    if (signal != 0) {
        // The shell convention: SIGINT (2) gives 130.
        return 128 + signal;
    }
    const bool anyFailed = std::any_of(results.begin(), results.end(), [](const TFileResult& r) {
        // Failed, stopped, running and not-started files all count against the run.
        return r.Outcome != TFileOutcome::Converted && r.Outcome != TFileOutcome::Skipped;
    });
    return anyFailed ? reFilesFailed : reOk;
}

// --- JSON lines ----------------------------------------------------------------------------------

void TJsonLinesReporter::Print(QJsonObject event) const {
    if (!task_.isEmpty()) {
        event.insert("task", task_);
    }
    PrintLine(out_, event);
}

void TJsonLinesReporter::Started(int file, const TFileResult& result) {
    QJsonObject event = FileEvent("started", file, result);
    event.insert("options", result.Options);
    Print(event);
}

void TJsonLinesReporter::Progress(int file, const TFileResult& result, int percent) {
    // try_emplace reports whether the file is new, so a file's first percentage always prints and
    // later ones print only when they change.
    auto [last, first] = lastPercent_.try_emplace(file, percent);
    if (!first && last->second == percent) {
        return;
    }
    last->second = percent;
    Print(WithRecipient(
        {{"event", "progress"}, {"file", file}, {"input", result.Input}, {"percent", percent}}, result));
}

void TJsonLinesReporter::Ended(int file, const TFileResult& result) {
    QJsonObject event = FileEvent(qPrintable(OutcomeName(result.Outcome)), file, result);
    // Rounded to milliseconds: 1.23456 gives round(1234.56)/1000 = 1.235.
    event.insert("seconds", std::round(result.Seconds * 1000) / 1000);
    if (!result.Error.isEmpty()) {
        event.insert("error", result.Error);
    }
    if (result.OutputKept) {
        event.insert("outputKept", true);
    }
    Print(event);
}

void TJsonLinesReporter::Finished(const std::vector<TFileResult>& results, int exitCode) {
    QJsonObject event{{"event", "finished"}, {"exitCode", exitCode}};
    // Every outcome key is present even when empty; "running" appears only if some result is still
    // running.
    for (const char* name : {"converted", "failed", "stopped", "skipped", "notStarted"}) {
        event.insert(QLatin1String(name), QJsonArray());
    }
    for (const TFileResult& result : results) {
        const QString name = OutcomeName(result.Outcome);
        // A QJsonObject returns its array by value, so the array is read, appended to and written
        // back.
        QJsonArray list = event.value(name).toArray();
        list.append(result.Input);
        event.insert(name, list);
    }
    Print(event);
}

// --- terminal ------------------------------------------------------------------------------------

void TTerminalReporter::ClearBars() {
    if (!terminal_ || barsDrawn_ == 0) {
        return;
    }
    // Moves up over the bars, erases each line, then moves up again, so the next printed line
    // takes the first bar's place.
    std::fprintf(out_, "\x1b[%dA", barsDrawn_); // back to the first bar
    for (int i = 0; i < barsDrawn_; ++i) {
        std::fputs("\x1b[2K\n", out_);
    }
    std::fprintf(out_, "\x1b[%dA", barsDrawn_);
    barsDrawn_ = 0;
}

void TTerminalReporter::DrawBars() {
    if (!terminal_) {
        return;
    }
    for (const auto& [file, bar] : bars_) {
        std::fprintf(out_, "\x1b[2K%s\n", qPrintable(Bar(bar.first, bar.second)));
    }
    // Records how many lines the next ClearBars must erase.
    barsDrawn_ = static_cast<int>(bars_.size());
    std::fflush(out_);
}

void TTerminalReporter::Started(int file, const TFileResult& result) {
    ClearBars();
    // The file name is cut to 40 characters and the recipient to 20, keeping each bar to a single
    // terminal line.
    const QString name = QFileInfo(result.Input).fileName().left(40);
    bars_[file] = {
        result.Recipient.isEmpty() ? name : name + QStringLiteral(" / ") + result.Recipient.left(20), 0};
    DrawBars();
}

void TTerminalReporter::Progress(int file, const TFileResult&, int percent) {
    auto bar = bars_.find(file);
    // Progress for a file without a bar, one not started or already ended, is ignored, and an
    // unchanged percentage does not redraw.
    if (bar == bars_.end() || bar->second.second == percent) {
        return;
    }
    bar->second.second = percent;
    ClearBars();
    DrawBars();
}

void TTerminalReporter::Ended(int file, const TFileResult& result) {
    ClearBars();
    bars_.erase(file);
    // Failures go to the error stream with their message and any kept partial output. Other
    // outcomes go to the output stream with the outcome padded to ten columns.
    if (result.Outcome == TFileOutcome::Failed) {
        const QString kept =
            result.OutputKept ? QStringLiteral(" (what was converted: %1)").arg(result.Output) : QString();
        std::fprintf(errors_, "failed     %s: %s%s\n", qPrintable(InputText(result)),
                     qPrintable(result.Error), qPrintable(kept));
        std::fflush(errors_);
    } else {
        std::fprintf(out_, "%-10s %s -> %s\n", qPrintable(OutcomeName(result.Outcome)),
                     qPrintable(InputText(result)), qPrintable(result.Output));
    }
    DrawBars();
    std::fflush(out_);
}

void TTerminalReporter::Finished(const std::vector<TFileResult>& results) {
    ClearBars();
    QStringList failed;
    for (const TFileResult& result : results) {
        if (result.Outcome != TFileOutcome::Converted && result.Outcome != TFileOutcome::Skipped) {
            failed << InputText(result);
        }
    }
    if (!failed.isEmpty()) {
        // QStringList::size is a qsizetype, so it is cast to match %lld, while the vector's size_t
        // matches %zu.
        std::fprintf(errors_, "not converted (%lld of %zu): %s\n", static_cast<long long>(failed.size()),
                     results.size(), qPrintable(failed.join(QStringLiteral(", "))));
    }
    std::fflush(out_);
}
