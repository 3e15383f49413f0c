// What the renderer tells its user: a progress bar per file on a terminal (plain lines when the
// output is not a terminal), or JSON lines for schedulers and CI; and the exit code. Main thread.
#pragma once

#include <cstdio>
#include <map>
#include <vector>

#include <QJsonObject>

#include "render/RenderSession.h"

// Exit codes: every file converted; some file failed; nothing could start (bad command line,
// project or installation); stopped by SIGINT or SIGTERM (128 + the signal).
enum TRenderExit : int {
    reOk = 0,
    reFilesFailed = 1,
    reCannotStart = 2,
};

// One JSON object per line on `out`, flushed at once; every line carries "task" (the task's name,
// see TaskName) when the run has one:
//   {"event":"started","file":0,"input":…,"output":…,"options":…}   (the converter options)
//   {"event":"progress","file":0,"input":…,"percent":42}   (when the percentage changes)
//   {"event":"converted"|"failed"|"stopped"|"skipped","file":0,"input":…,"output":…,
//    "seconds":1.25,"error":…,"outputKept":true}   ("outputKept" when a stopped or failed
//    file's output holds what was converted, under its hidden partial name)
//   {"event":"finished","exitCode":…,"converted":[…],"failed":[…],"stopped":[…],"skipped":[…],
//    "notStarted":[…]}
class TJsonLinesReporter : public TRenderReporter {
public:
    TJsonLinesReporter(FILE* out, QString task) : out_(out), task_(std::move(task)) {}
    void Started(int file, const TFileResult& result) override;
    void Progress(int file, const TFileResult& result, int percent) override;
    void Ended(int file, const TFileResult& result) override;
    void Finished(const std::vector<TFileResult>& results, int exitCode);

private:
    void Print(QJsonObject event) const;

    FILE* out_;
    QString task_;
    std::map<int, int> lastPercent_;
};

// On a terminal, one bar per file being converted, redrawn in place, and a line per file that
// ended; elsewhere only the lines. Failures and the summary go to `errors`.
class TTerminalReporter : public TRenderReporter {
public:
    TTerminalReporter(FILE* out, FILE* errors, bool terminal)
        : out_(out), errors_(errors), terminal_(terminal) {}
    void Started(int file, const TFileResult& result) override;
    void Progress(int file, const TFileResult& result, int percent) override;
    void Ended(int file, const TFileResult& result) override;
    void Finished(const std::vector<TFileResult>& results);

private:
    void ClearBars();
    void DrawBars();

    FILE* out_;
    FILE* errors_;
    bool terminal_;
    std::map<int, std::pair<QString, int>> bars_; // file → name, percent
    int barsDrawn_ = 0;
};

// The exit code for the results: 128 + `signal` when stopped by one, else whether any was neither
// converted nor skipped.
int RenderExitCode(const std::vector<TFileResult>& results, int signal);
