#include "media/engine/Encoder.h"

#include <chrono>

#include <QFileInfo>
#include <QMetaObject>

#include <sys/resource.h>
#include <unistd.h>

#include "core/ThreadCheck.h"
#include "media/engine/FFmpeg.h"
#include "media/engine/WaveInput.h"

namespace {

constexpr int64_t kProgressIntervalMs = 500;
// Nice levels for the priorities idle, lowest, below normal, normal, above normal, highest.
constexpr int kNiceLevels[] = {19, 10, 5, 0, -5, -10};

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Why the container of `fileName` cannot be opened; empty when it can. Only its header is read:
// the streams are analysed (which decodes pictures) once, by the task that converts the file.
std::string ContainerError(const std::string& fileName, const std::string& formatName) {
    InstallLogCapture();
    const AVInputFormat* format = nullptr;
    if (!formatName.empty() && (format = av_find_input_format(formatName.c_str())) == nullptr) {
        return "unknown input format '" + formatName + "'";
    }
    AVFormatContext* raw = nullptr;
    const int result = avformat_open_input(&raw, fileName.c_str(), format, nullptr);
    if (result < 0) {
        return fileName + ": " + ErrorText(result);
    }
    InputContextPtr opened(raw); // closed on return
    return {};
}

} // namespace

Encoder::Encoder() : eventTarget_(std::make_unique<QObject>()) {}

Encoder::~Encoder() {
    SetOnVideoInputHook(nullptr);
    Stop();
    eventTarget_.reset(); // drops events still queued for this encoder
}

int Encoder::Fail(const QString& reason) {
    lastError_ = reason;
    return -1;
}

bool Encoder::CheckTask(int task) {
    if (working_) {
        Fail(QStringLiteral("the encoder is working; stop it first"));
        return false;
    }
    if (task < 0 || task >= TaskCount()) {
        Fail(QStringLiteral("there is no task %1").arg(task));
        return false;
    }
    return true;
}

// An input is checked when it is added, so that a file that cannot be opened fails here.
bool Encoder::CheckInput(const QString& fileName, const TInputOptions& input) {
    std::string error;
    const auto settings = ParseInputOptions(input.OptionText.toStdString(), &error);
    if (settings && settings->formatName == "waveinput") {
        if (FindWaveSource(fileName.toStdString()) == nullptr) {
            error = "no PCM source is registered as '" + fileName.toStdString() + "'";
        }
    } else if (settings) {
        error = ContainerError(fileName.toStdString(), settings->formatName);
    }
    if (!error.empty()) {
        Fail(QString::fromStdString(error));
        return false;
    }
    return true;
}

int Encoder::AddTask(const QString& fileName, const TInputOptions& input) {
    RequireThreadOf(*eventTarget_, "Encoder::AddTask");
    if (working_) {
        return Fail(QStringLiteral("the encoder is working; stop it first"));
    }
    if (!CheckInput(fileName, input)) {
        return -1;
    }
    TaskSpec task;
    task.inputs.push_back({fileName, input.OptionText});
    tasks_.push_back(std::move(task));
    return TaskCount() - 1;
}

int Encoder::AddInput(int task, const QString& fileName, const TInputOptions& input) {
    if (!CheckTask(task) || !CheckInput(fileName, input)) {
        return -1;
    }
    tasks_[task].inputs.push_back({fileName, input.OptionText});
    return static_cast<int>(tasks_[task].inputs.size()) - 1;
}

int Encoder::SetOutput(int task, const QString& fileName, const TOutputOptions& output) {
    if (!CheckTask(task)) {
        return -1;
    }
    if (output.VideoInputHook && output.VideoHookBitsPixel != 24 && output.VideoHookBitsPixel != 32) {
        return Fail(
            QStringLiteral("the hook takes 24 or 32 bits per pixel, not %1").arg(output.VideoHookBitsPixel));
    }
    const QFileInfo folder(QFileInfo(fileName).absolutePath());
    if (!folder.isDir() || !folder.isWritable()) {
        return Fail(QStringLiteral("cannot write into the folder %1").arg(folder.filePath()));
    }
    std::string error;
    const auto settings = ParseOutputOptions(output.OptionText.toStdString(), fileName.toStdString(), &error);
    if (!settings) {
        return Fail(QString::fromStdString(error));
    }
    TaskSpec& entry = tasks_[task];
    entry.output = output;
    entry.output.FileName = fileName;
    entry.settings = *settings;
    entry.hasOutput = true;
    return task;
}

void Encoder::ClearTasks() {
    RequireThreadOf(*eventTarget_, "Encoder::ClearTasks");
    if (!working_) {
        tasks_.clear();
    }
}

void Encoder::RemoveTask(int task) {
    if (!working_ && task >= 0 && task < TaskCount()) {
        tasks_.erase(tasks_.begin() + task);
    }
}

TOutputOptions Encoder::OutputOptions(int task) const {
    return task >= 0 && task < TaskCount() ? tasks_[task].output : TOutputOptions{};
}

int Encoder::StartTask(int /*concurrentTasks: one at a time*/) {
    RequireThreadOf(*eventTarget_, "Encoder::StartTask");
    if (working_) {
        return Fail(QStringLiteral("the encoder is already working"));
    }
    if (tasks_.empty()) {
        return Fail(QStringLiteral("there is no task to start"));
    }
    for (int i = 0; i < TaskCount(); ++i) {
        if (!tasks_[i].hasOutput) {
            return Fail(QStringLiteral("task %1 has no output").arg(i));
        }
    }
    if (worker_.joinable()) {
        worker_.join(); // the previous run's worker, already past its last event
    }
    stopRequested_ = false;
    paused_ = false;
    working_ = true;
    ++run_;
    worker_ = std::thread(&Encoder::Work, this, tasks_, run_);
    return 0;
}

void Encoder::Work(std::vector<TaskSpec> tasks, int run) {
    workerRun_ = run;
    EnterWorker();
    for (int i = 0; i < static_cast<int>(tasks.size()) && !stopRequested_; ++i) {
        currentTask_ = i;
        lastProgressMs_ = 0;
        const TaskResult result = RunTask(tasks[i], *this);
        TTerminateInfo info;
        info.EndedTask = i;
        info.TaskCompleted = result.outcome == TaskOutcome::Completed;
        info.TaskFailed = result.outcome == TaskOutcome::Failed;
        info.OutputKept = info.TaskFailed && result.outputKept;
        info.FailureMessage = QString::fromStdString(result.message);
        PostTerminate(info, run);
    }
    LeaveWorker();
    PostTerminate(TTerminateInfo{}, run);
}

// Events reach the main thread in the order they were posted. Those of an earlier run (one
// stopped and followed by a new start before they arrived) are dropped. The run ends for the
// main thread with its last event: IsWorking() turns false just before that event's handler, which
// may then clear the tasks or start the next run.
void Encoder::PostTerminate(const TTerminateInfo& info, int run) {
    QMetaObject::invokeMethod(
        eventTarget_.get(),
        [this, info, run] {
            if (run != run_) {
                return;
            }
            if (info.EndedTask < 0) {
                working_ = false;
                paused_ = false;
            }
            if (onTerminate_) {
                onTerminate_(info);
            }
        },
        Qt::QueuedConnection);
}

void Encoder::Progress(int64_t doneUs, int64_t totalUs) {
    const int64_t now = NowMs();
    if (now - lastProgressMs_ < kProgressIntervalMs) {
        return;
    }
    lastProgressMs_ = now;
    const TProgressInfo info{currentTask_, doneUs, totalUs};
    QMetaObject::invokeMethod(
        eventTarget_.get(),
        [this, info, run = workerRun_] {
            if (run == run_ && onProgress_) {
                onProgress_(info);
            }
        },
        Qt::QueuedConnection);
}

void Encoder::Pause() {
    RequireThreadOf(*eventTarget_, "Encoder::Pause");
    if (working_) {
        paused_ = true;
    }
}

void Encoder::Resume() {
    RequireThreadOf(*eventTarget_, "Encoder::Resume");
    {
        std::lock_guard lock(pauseMutex_);
        paused_ = false;
    }
    pauseChanged_.notify_all();
}

void Encoder::WaitWhilePaused() {
    std::unique_lock lock(pauseMutex_);
    pauseChanged_.wait(lock, [this] { return !paused_ || stopRequested_; });
}

void Encoder::Stop() {
    RequireThreadOf(*eventTarget_, "Encoder::Stop");
    {
        std::lock_guard lock(pauseMutex_);
        stopRequested_ = true;
        paused_ = false;
    }
    pauseChanged_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
    // The worker has ended; its last events still arrive, but the run is over now.
    working_ = false;
    paused_ = false;
}

void Encoder::SetThreadPriority(int priority) {
    priority_ = std::clamp(priority, 0, 5);
    std::lock_guard lock(priorityMutex_);
    ApplyPriority();
}

// The worker takes its nice level before it opens any codec, so that the threads the codecs
// start inherit it.
void Encoder::EnterWorker() {
    std::lock_guard lock(priorityMutex_);
    workerThreadId_ = static_cast<pid_t>(gettid());
    ApplyPriority();
}

// Forgets the worker's id while it still runs, so that a later priority change never reaches a
// thread that has ended (or another thread that got its id since).
void Encoder::LeaveWorker() {
    std::lock_guard lock(priorityMutex_);
    workerThreadId_ = 0;
}

void Encoder::ApplyPriority() {
    if (workerThreadId_ != 0) {
        // Raising the priority needs a privilege most users lack; then the level stays as it was.
        setpriority(PRIO_PROCESS, static_cast<id_t>(workerThreadId_), kNiceLevels[priority_]);
    }
}

bool Encoder::HookAttached() {
    std::lock_guard lock(hookMutex_);
    return static_cast<bool>(hook_);
}

void Encoder::CallHook(THookInfo& info) {
    std::lock_guard lock(hookMutex_);
    // Tasks run one at a time, so the running one is the picture's: a run drawing a copy per
    // output learns from it which copy to draw.
    info.HookTask = currentTask_;
    if (hook_) {
        hook_(info);
    }
}

void Encoder::SetOnVideoInputHook(std::function<void(THookInfo&)> hook) {
    std::lock_guard lock(hookMutex_);
    hook_ = std::move(hook);
}

void Encoder::SetOnProgress(std::function<void(const TProgressInfo&)> handler) {
    onProgress_ = std::move(handler);
}

void Encoder::SetOnTerminate(std::function<void(const TTerminateInfo&)> handler) {
    onTerminate_ = std::move(handler);
}
