// The system asking the program to end (SIGTERM, or SIGINT from a terminal): the handler only
// notes the signal, and the call-back then runs on the main thread's event loop, where the
// program can end as when its main window is closed (the conversion stopped, temporary files
// removed).
//
// One object at a time; create and destroy it on the main thread. It puts back the previous
// handlers when destroyed.
#pragma once

#include <functional>
#include <memory>

#include <QObject>

class QSocketNotifier;

class TTerminationSignals : public QObject {
public:
    // `onSignal` gets the signal's number.
    explicit TTerminationSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    ~TTerminationSignals() override;

    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

private:
    void Arrived();

    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
