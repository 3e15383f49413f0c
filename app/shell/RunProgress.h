// The numbers and texts a conversion run shows: the clip label, both bars and the tray's icon
// index, the name reported for a failed file, the log window's report and each video's state in
// the list. Pure functions, any thread.
#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/ListItem.h"
#include "media/MediaTypes.h"

struct TRunProgress {
    int Current = 0;   // the running task's bar, 0 … 100; -1: busy, its length is unknown
    int Total = 0;     // the whole run's bar, 0 … 100; -1: busy
    int TrayIndex = 0; // the tray icon, 0 … 10
};

// Where a progress report puts the bars; nothing when the report is not usable (a negative
// percentage). With an unknown length both bars are busy and the tray counts the tasks before.
std::optional<TRunProgress> RunProgressOf(const TProgressInfo& info, int taskCount);

// "Current Clip [2/3]: " and the output file's name shortened to 63 characters.
QString ClipText(int task, int taskCount, const QString& outputFile);

// The tray's hint while running: the clip text, the dialog's clock texts (left out when empty) and
// the share processed.
QString TrayHint(const QString& clipText, const QString& elapsed, const QString& remaining,
                 const TRunProgress& progress);

// The output name of a failed task as the user is told it: everything up to and including each
// "_Title" is dropped.
QString ReportedFailureName(QString outputFile);

// A video a run could not convert.
struct TFailedFile {
    QString Video;  // the source's path
    QString Reason; // the encoder's message; may be empty
    QString Kept;   // the output holding what was converted before it failed; empty when none
};

// The lines the log window gets above its text after a run in which `failed` could not be
// converted: an empty line, the count, then each video with its reason and what of it was kept
// ("…/clip.mp4: converted only 3.2 s of 10.0 s; the converted part is kept in …"); nothing when
// none failed.
QStringList FailureReportLines(const std::vector<TFailedFile>& failed);

// A video's state as the list shows it: "Waiting", "Converting 42 %" ("Converting" while its length
// is unknown), "Done" (with the output's size, "Done 12.3 MB"), "Failed", "Stopped"; empty when it was not
// part of a run.
QString RunStateText(const TVideoRunState& state);
// The hint over a failed video: "Failed: " and the reason; empty for the other states.
QString RunStateTip(const TVideoRunState& state);
