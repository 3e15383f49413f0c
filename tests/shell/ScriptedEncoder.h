// An encoder that converts nothing: it keeps the tasks it is given and, once started, hands out
// the events a real run would send (a progress report and the end of each task, then the end of
// the run) one at a time, when the test asks. Scripted failures end their task failed; completed
// tasks leave an empty file under their output name. Main thread only.
#pragma once

#include <deque>
#include <set>

#include <QFile>

#include "media/MediaEngine.h"

class TScriptedEncoder : public TFFEncoder {
public:
    std::set<int> FailingTasks;   // tasks that end failed while converting
    std::set<int> ShortTasks;     // tasks whose source ends early: failed, the output kept
    bool RefuseAddTask = false;   // AddTask fails
    int RefuseAddTaskAt = -1;     // AddTask fails for this task (counted from 0) only
    bool RefuseSetOutput = false; // SetOutput fails

    int AddTask(const QString& fileName, const TInputOptions&) override {
        if (RefuseAddTask || RefuseAddTaskAt == static_cast<int>(outputs_.size())) {
            return Refuse(fileName + ": no such file");
        }
        outputs_.emplace_back();
        return static_cast<int>(outputs_.size()) - 1;
    }
    int AddInput(int, const QString&, const TInputOptions&) override { return 0; }
    int SetOutput(int task, const QString& fileName, const TOutputOptions& output) override {
        if (RefuseSetOutput) {
            return Refuse("unknown option");
        }
        outputs_[task] = output;
        outputs_[task].FileName = fileName;
        return 0;
    }
    void ClearTasks() override { outputs_.clear(); }
    void RemoveTask(int task) override { outputs_.erase(outputs_.begin() + task); }
    int TaskCount() const override { return static_cast<int>(outputs_.size()); }
    TOutputOptions OutputOptions(int task) const override { return outputs_.at(task); }
    QString LastErrorText() const override { return error_; }

    int StartTask(int) override {
        if (working_ || outputs_.empty()) {
            return -1;
        }
        working_ = true;
        for (int task = 0; task < TaskCount(); ++task) {
            events_.push_back([this, task] { progress_({task, 400000, 1000000}); });
            events_.push_back([this, task] { EndTask(task); });
        }
        events_.push_back([this] { EndRun(); });
        return 0;
    }
    void Pause() override { paused_ = true; }
    void Resume() override { paused_ = false; }
    void Stop() override {
        if (working_) {
            working_ = false;
            events_.assign(1, [this] { EndRun(); });
        }
    }
    bool IsWorking() const override { return working_; }
    bool IsPaused() const override { return paused_; }
    void SetThreadPriority(int priority) override { priority_ = priority; }
    int ThreadPriority() const override { return priority_; }
    void SetOnVideoInputHook(std::function<void(THookInfo&)>) override {}
    void SetOnProgress(std::function<void(const TProgressInfo&)> handler) override { progress_ = handler; }
    void SetOnTerminate(std::function<void(const TTerminateInfo&)> handler) override { terminate_ = handler; }

    // Delivers the next event; false when none is left.
    bool Step() {
        if (events_.empty()) {
            return false;
        }
        const std::function<void()> event = events_.front();
        events_.pop_front();
        event();
        return true;
    }
    void RunToEnd() {
        while (Step()) {
        }
    }

private:
    int Refuse(const QString& reason) {
        error_ = reason;
        return -1;
    }
    void EndTask(int task) {
        const bool shortSource = ShortTasks.count(task) > 0;
        const bool failed = FailingTasks.count(task) > 0 || shortSource;
        if (!failed || shortSource) {
            QFile(outputs_[task].FileName).open(QIODevice::WriteOnly);
        }
        const QString message = shortSource ? QStringLiteral("converted only 3.2 s of 10.0 s")
                                            : (failed ? QStringLiteral("Broken frame") : QString());
        terminate_({task, !failed, failed, message, shortSource});
    }
    void EndRun() {
        working_ = false;
        terminate_({-1, false, false, {}});
    }

    std::vector<TOutputOptions> outputs_;
    std::deque<std::function<void()>> events_;
    std::function<void(const TProgressInfo&)> progress_ = [](const TProgressInfo&) {};
    std::function<void(const TTerminateInfo&)> terminate_ = [](const TTerminateInfo&) {};
    QString error_;
    bool working_ = false;
    bool paused_ = false;
    int priority_ = 3;
};
