// One run of the renderer: probes the videos, builds their tasks with the program's run builder,
// writes the silent tracks of videos without sound, and converts up to N files at once, each on
// its own encoder drawing its own copy of the watermark through the program's per-frame hook.
// A file that cannot be opened or converted fails alone; the others go on. Each output is written
// under a hidden temporary name beside its final one and renamed when complete, so a file with the
// final name is always a finished conversion. A failed conversion leaves nothing, except one whose
// source ended early (a damaged file): what it could convert keeps the hidden name, as a stopped
// conversion's output does.
// Stop() ends the conversions in progress and starts no more.
//
// Main thread: the session runs its own event loop inside Run(); the encoders' events arrive
// there, their hooks run on their worker threads.
#pragma once

#include <memory>
#include <vector>

#include <QDateTime>
#include <QEventLoop>
#include <QString>
#include <QTemporaryDir>

#include "core/ListItem.h"
#include "media/MediaEngine.h"
#include "pipeline/RunPlan.h"
#include "render/PartialOutput.h"
#include "render/RenderWatermark.h"
#include "render/VideoSlice.h"

enum class TFileOutcome {
    Waiting,   // not started (yet)
    Running,   // being converted
    Converted, // the output is complete
    Failed,    // the video could not be opened or converted
    Stopped,   // stopped part way: its partial output was removed
    Skipped,   // its output was already complete (--skip-existing)
};

struct TFileResult {
    QString Input;     // as given on the command line
    QString Recipient; // whom the copy is for (the row's id, or its line); empty without a list
    QString Output;    // empty until the task is built
    QString Options;   // the output's converter options, as the run builder made them
    TFileOutcome Outcome = TFileOutcome::Waiting;
    QString Error;
    bool OutputKept = false; // stopped or failed, yet Output holds what was converted (hidden name)
    double Seconds = 0;      // from its start to its end
};

// Where the session reports to (progress bars, JSON lines). Main thread.
class TRenderReporter {
public:
    virtual ~TRenderReporter() = default;
    virtual void Started(int file, const TFileResult& result) = 0;
    // `percent` 0..100, or −1 when the video's length is unknown.
    virtual void Progress(int file, const TFileResult& result, int percent) = 0;
    // The file converted, failed or stopped.
    virtual void Ended(int file, const TFileResult& result) = 0;
};

class TRenderSession {
public:
    // Borrows everything; all must outlive the session.
    TRenderSession(TMediaEngine& engine, const TRenderWatermark& watermark, TRenderReporter& reporter,
                   int jobs, QString dataFolder, bool skipExisting = false);
    ~TRenderSession();

    // The encoders share `count` processors instead of all this process may use (a batch task
    // passes what it was given).
    void LimitProcessors(int count) { processors_ = count; }
    // Makes a copy of every video per recipient of `list`, named by `namePattern` (empty: the
    // default) and converted in the order of TRunVideos' outputs.
    void MakeCopiesFor(std::shared_ptr<const TRecipientList> list, QString namePattern) {
        recipients_ = {std::move(list), std::move(namePattern)};
    }

    // Makes the outputs `videos.Converted`, naming them from all of `videos.Named`; returns once
    // every output has ended or the session was stopped. False with `error` set when the run
    // cannot start at all (two recipients' copies would get one name, the old-film clip is
    // missing); nothing has been written then.
    bool Run(const TRunVideos& videos, QString* error);
    // Converts nothing more and stops what runs; Run() then returns. Main thread.
    void Stop();
    bool Stopped() const { return stopping_; }

    const std::vector<TFileResult>& Results() const { return results_; }

private:
    struct TSlot;

    bool NameOutputs(const TRunVideos& videos, QString* error);
    void ProbeVideos(const TRunVideos& videos);
    std::pair<int, QString> ProbeOne(TFFDecoder& decoder, const QString& video);
    void PlanTasks();
    QString InputInTheWay(const QString& output) const;
    bool WriteSilentTracks();
    bool CreateSlots(QString* error);
    void StartNext(TSlot& slot);
    void OnProgress(TSlot& slot, const TProgressInfo& info);
    void OnTerminate(TSlot& slot, const TTerminateInfo& info);
    void Fail(int file, const QString& error);
    void End(TSlot& slot);
    bool SkipComplete(int file);
    bool Busy() const;
    void QuitWhenIdle();

    TMediaEngine& engine_;
    const TRenderWatermark& watermark_;
    TRenderReporter& reporter_;
    int jobs_;
    int processors_ = 0; // 0: all this process may use
    QString dataFolder_;
    bool skipExisting_;
    TRecipientsChoice recipients_;
    QDateTime started_;       // when Run() began: what {date} and {time} show
    QStringList outputNames_; // of every output of the named videos, by output index
    qsizetype copiesPerVideo_ = 1;

    std::vector<TFileResult> results_;
    std::vector<qsizetype> outputOfFile_; // each of results_' output index (TRunVideos)
    std::vector<TFileIdentity> inputs_;   // the files every named video leads to
    TVideoList videos_;                   // the probed videos
    std::vector<int> videoOfFile_;        // each of results_' index in videos_; −1 when it failed
    std::vector<TPlannedTask> tasks_;
    std::vector<int> fileOfTask_;
    std::vector<QString> silentTracks_; // per task; empty when none
    std::unique_ptr<QTemporaryDir> trackFolder_;
    size_t nextTask_ = 0;
    std::vector<std::unique_ptr<TSlot>> slots_;
    QEventLoop loop_;
    bool stopping_ = false;
};
