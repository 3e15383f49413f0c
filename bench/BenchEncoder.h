// The media engine's encoder as the benchmark hands it to the conversion run: every call goes to
// the real encoder, except that each output's option text is first passed through `rewrite`, and
// the per-frame hook is timed. Main thread, like the encoder it wraps; the hook and its timing run
// on the encoder's worker. The caller owns the wrapped encoder and must keep it alive.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include "media/MediaEngine.h"

class TBenchEncoder : public TFFEncoder {
public:
    TBenchEncoder(TFFEncoder& encoder, std::function<QString(const QString&)> rewrite)
        : encoder_(encoder), rewrite_(std::move(rewrite)) {}

    // The hook's time and calls so far; read them once the run has ended.
    double HookSeconds() const { return hookTime_.count(); }
    int HookCalls() const { return hookCalls_; }

    int AddTask(const QString& fileName, const TInputOptions& input) override {
        return encoder_.AddTask(fileName, input);
    }
    int AddInput(int task, const QString& fileName, const TInputOptions& input) override {
        return encoder_.AddInput(task, fileName, input);
    }
    int SetOutput(int task, const QString& fileName, const TOutputOptions& output) override {
        TOutputOptions rewritten = output;
        rewritten.OptionText = rewrite_(output.OptionText);
        return encoder_.SetOutput(task, fileName, rewritten);
    }
    void ClearTasks() override { encoder_.ClearTasks(); }
    void RemoveTask(int task) override { encoder_.RemoveTask(task); }
    int TaskCount() const override { return encoder_.TaskCount(); }
    TOutputOptions OutputOptions(int task) const override { return encoder_.OutputOptions(task); }
    QString LastErrorText() const override { return encoder_.LastErrorText(); }

    int StartTask(int concurrentTasks) override { return encoder_.StartTask(concurrentTasks); }
    void Pause() override { encoder_.Pause(); }
    void Resume() override { encoder_.Resume(); }
    void Stop() override { encoder_.Stop(); }
    bool IsWorking() const override { return encoder_.IsWorking(); }
    bool IsPaused() const override { return encoder_.IsPaused(); }
    void SetThreadPriority(int priority) override { encoder_.SetThreadPriority(priority); }
    int ThreadPriority() const override { return encoder_.ThreadPriority(); }

    void SetOnVideoInputHook(std::function<void(THookInfo&)> hook) override {
        if (!hook) {
            encoder_.SetOnVideoInputHook(nullptr);
            return;
        }
        encoder_.SetOnVideoInputHook([this, hook = std::move(hook)](THookInfo& info) {
            const auto start = std::chrono::steady_clock::now();
            hook(info);
            hookTime_ += std::chrono::steady_clock::now() - start;
            ++hookCalls_;
        });
    }
    void SetOnProgress(std::function<void(const TProgressInfo&)> handler) override {
        encoder_.SetOnProgress(std::move(handler));
    }
    void SetOnTerminate(std::function<void(const TTerminateInfo&)> handler) override {
        encoder_.SetOnTerminate(std::move(handler));
    }

private:
    TFFEncoder& encoder_;
    std::function<QString(const QString&)> rewrite_;
    std::chrono::duration<double> hookTime_{0};
    int hookCalls_ = 0;
};
