/*
 * Turns a conversion run's state into what it shows. RunProgressOf scales a progress report into
 * the task bar, the run bar and a tray icon index; TrayHint reads the Total it produced. ClipText
 * builds the clip label. The remaining functions format failed outputs for the log window and each
 * video's state and hint for the list. All are independent of one another and keep no state.
 */
#include "shell/RunProgress.h"

#include <algorithm>

#include "layers/Rounding.h"
#include "output/SizeEstimate.h"
#include "pipeline/ShortenPath.h"

namespace {
// Maximum length ShortenPath may leave of the output name in the clip label.
constexpr int kClipNameLimit = 63;
} // namespace

std::optional<TRunProgress> RunProgressOf(const TProgressInfo& info, int taskCount) {
    // A count of zero or less counts as one task, so the share never divides by zero.
    const int tasks = std::max(taskCount, 1);
    const double taskShare = 100.0 / tasks;
    if (info.TotalTime <= 0) {
        // No percentage of the task exists; the tasks already done still say something.
        const int done =
            static_cast<int>(std::min<int64_t>(RoundHalfEven(taskShare * info.ProgressTask), 100));
        // Example: with 4 tasks and ProgressTask 2, done = 25 × 2 = 50, so the tray shows index 5
        // while both bars stay busy (−1).
        return TRunProgress{-1, -1, done / 10};
    }
    // Example: 3 s done of 8 s gives 37.5, which rounds half-to-even to 38. A negative DoneTime
    // makes this negative and drops the report; above 100 it is capped.
    const int64_t percent = RoundHalfEven(static_cast<double>(info.DoneTime) / info.TotalTime * 100);
    if (percent < 0) {
        return std::nullopt;
    }
    const int current = static_cast<int>(std::min<int64_t>(percent, 100));
    // Earlier tasks count whole shares and the running one adds its percent over the task count.
    // With 4 tasks, ProgressTask 2 and current 38 this is 50 + 9.5 = 59.5, rounded to 60, giving
    // tray index 6.
    const int total = static_cast<int>(std::min<int64_t>(
        RoundHalfEven(taskShare * info.ProgressTask + static_cast<double>(current) / tasks), 100));
    return TRunProgress{current, total, total / 10};
}

QString ClipText(int task, int taskCount, const QString& outputFile) {
    // `task` is zero-based; task 1 of 3 is shown as "[2/3]".
    return QStringLiteral("Current Clip [%1/%2]: %3")
        .arg(task + 1)
        .arg(taskCount)
        .arg(ShortenPath(outputFile, kClipNameLimit));
}

QString TrayHint(const QString& clipText, const QString& elapsed, const QString& remaining,
                 const TRunProgress& progress) {
    QStringList lines{clipText};
    if (!elapsed.isEmpty()) {
        lines << QStringLiteral("Elapsed time:") + elapsed;
    }
    if (!remaining.isEmpty()) {
        lines << QStringLiteral("Remaining time:") + remaining;
    }
    // A busy run bar (−1) shows "Processing" instead of a percentage.
    lines << (progress.Total >= 0 ? QString::number(progress.Total) + QStringLiteral(" % Processed")
                                  : QStringLiteral("Processing"));
    return lines.join(QLatin1Char('\n'));
}

QString ReportedFailureName(QString outputFile) {
    const QString marker = QStringLiteral("_Title");
    // Searches the shortened text again after each removal. Thus "a_Title1_Title2.mp4" becomes
    // "1_Title2.mp4" and then "2.mp4"; a name without the marker comes back unchanged.
    for (int at = outputFile.indexOf(marker); at >= 0; at = outputFile.indexOf(marker)) {
        outputFile.remove(0, at + marker.size());
    }
    return outputFile;
}

QStringList FailureReportLines(const std::vector<TFailedFile>& failed) {
    if (failed.empty()) {
        return {};
    }
    const int count = static_cast<int>(failed.size());
    // The list opens with an empty line, then the count sentence, with singular wording for
    // exactly one failure.
    QStringList lines{QString(),
                      count == 1
                          ? QStringLiteral("Please note: there is 1 file conversion failed.")
                          : QStringLiteral("Please note: there are %1 files conversion failed.").arg(count)};
    for (const TFailedFile& file : failed) {
        QString line =
            file.Reason.isEmpty() ? file.Video : file.Video + QStringLiteral(": ") + file.Reason.simplified();
        if (!file.Kept.isEmpty()) {
            line += QStringLiteral("; the converted part is kept in ") + file.Kept;
        }
        lines << line;
    }
    return lines;
}

QString RunStateText(const TVideoRunState& state) {
    switch (state.Stage) {
    case TVideoRunState::Waiting:
        return QStringLiteral("Waiting");
    case TVideoRunState::Converting:
        // A negative percent means the length is unknown.
        return state.Percent < 0 ? QStringLiteral("Converting")
                                 : QStringLiteral("Converting %1 %").arg(state.Percent);
    case TVideoRunState::Done:
        // A negative byte count means no size is known, so the size is left out.
        return state.OutputBytes < 0 ? QStringLiteral("Done")
                                     : QStringLiteral("Done %1").arg(FileSizeText(state.OutputBytes));
    case TVideoRunState::Failed:
        return QStringLiteral("Failed");
    case TVideoRunState::Stopped:
        return QStringLiteral("Stopped");
    case TVideoRunState::NotRun:
        // NotRun, like any stage the switch does not name, yields an empty string.
        break;
    }
    return {};
}

QString RunStateTip(const TVideoRunState& state) {
    if (state.Stage != TVideoRunState::Failed) {
        return {};
    }
    // A reason that is blank after simplifying gives just "Failed".
    const QString reason = state.Reason.simplified();
    return reason.isEmpty() ? QStringLiteral("Failed") : QStringLiteral("Failed: ") + reason;
}
