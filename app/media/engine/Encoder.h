// The encoder: a list of conversion tasks run one after another on a worker thread, with pause,
// stop, thread priority, and events (see TFFEncoder for the threads each call and event uses).
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QObject>

#include <sys/types.h>

#include "media/MediaEngine.h"
#include "media/engine/TaskControl.h"
#include "media/engine/Transcoder.h"

class Encoder final : public TFFEncoder, private TaskControl {
public:
    Encoder();
    ~Encoder() override;

    int AddTask(const QString& fileName, const TInputOptions& input) override;
    int AddInput(int task, const QString& fileName, const TInputOptions& input) override;
    int SetOutput(int task, const QString& fileName, const TOutputOptions& output) override;
    void ClearTasks() override;
    void RemoveTask(int task) override;
    int TaskCount() const override { return static_cast<int>(tasks_.size()); }
    TOutputOptions OutputOptions(int task) const override;
    QString LastErrorText() const override { return lastError_; }

    int StartTask(int concurrentTasks) override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    bool IsWorking() const override { return working_; }
    bool IsPaused() const override { return paused_; }
    void SetThreadPriority(int priority) override;
    int ThreadPriority() const override { return priority_; }

    void SetOnVideoInputHook(std::function<void(THookInfo&)> hook) override;
    void SetOnProgress(std::function<void(const TProgressInfo&)> handler) override;
    void SetOnTerminate(std::function<void(const TTerminateInfo&)> handler) override;

private:
    // TaskControl, called by the running task on the worker thread.
    bool StopRequested() override { return stopRequested_; }
    void WaitWhilePaused() override;
    void Progress(int64_t doneUs, int64_t totalUs) override;
    bool HookAttached() override;
    void CallHook(THookInfo& info) override;

    int Fail(const QString& reason);
    bool CheckTask(int task);
    bool CheckInput(const QString& fileName, const TInputOptions& input);
    void Work(std::vector<TaskSpec> tasks, int run);
    void EnterWorker();
    void LeaveWorker();
    void ApplyPriority(); // under priorityMutex_
    void PostTerminate(const TTerminateInfo& info, int run);

    // Owned by the thread that created the encoder (the main thread).
    std::vector<TaskSpec> tasks_;
    QString lastError_;
    std::thread worker_;
    int run_ = 0; // the current run; events of earlier runs are dropped
    std::function<void(const TProgressInfo&)> onProgress_;
    std::function<void(const TTerminateInfo&)> onTerminate_;

    // Owned by the worker thread while it runs.
    int workerRun_ = 0; // the run it works for
    int64_t lastProgressMs_ = 0;

    // Read and written by both threads.
    std::atomic<int> priority_{3};
    // True from StartTask until the main thread handles the run's last event (or Stop returns).
    std::atomic<bool> working_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> paused_{false};
    std::atomic<int> currentTask_{0};

    // Protected by pauseMutex_ (the worker waits on pauseChanged_ while paused).
    std::mutex pauseMutex_;
    std::condition_variable pauseChanged_;
    // Protected by priorityMutex_.
    std::mutex priorityMutex_;
    pid_t workerThreadId_ = 0; // while the worker runs
    // Protected by hookMutex_: set on the main thread, called on the worker.
    std::mutex hookMutex_;
    std::function<void(THookInfo&)> hook_;

    // Lives on the creating thread; events are posted to it. Destroyed after the worker ends, so
    // no event arrives for a destroyed encoder.
    std::unique_ptr<QObject> eventTarget_;
};
