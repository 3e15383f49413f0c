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

    std::vector<TaskSpec> tasks_;
    QString lastError_;
    std::atomic<int> priority_{3};

    std::thread worker_;
    // True from StartTask until the main thread handles the run's last event (or Stop returns).
    std::atomic<bool> working_{false};
    int run_ = 0;       // main thread: the current run; events of earlier runs are dropped
    int workerRun_ = 0; // worker thread: the run it works for
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> paused_{false};
    std::mutex pauseMutex_;
    std::condition_variable pauseChanged_;
    std::mutex priorityMutex_;
    pid_t workerThreadId_ = 0; // while the worker runs; under priorityMutex_
    std::atomic<int> currentTask_{0};
    int64_t lastProgressMs_ = 0; // worker thread only

    std::mutex hookMutex_;
    std::function<void(THookInfo&)> hook_;
    std::function<void(const TProgressInfo&)> onProgress_;   // main thread only
    std::function<void(const TTerminateInfo&)> onTerminate_; // main thread only
    // Lives on the creating thread; events are posted to it. Destroyed after the worker ends, so
    // no event arrives for a destroyed encoder.
    std::unique_ptr<QObject> eventTarget_;
};
