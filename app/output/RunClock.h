// The output dialog's clock: the elapsed time counted once a second while a run goes on, and the
// remaining time estimated from the share of the list's playing time converted so far. Plain
// values; main thread.
#pragma once

#include <vector>

#include <QString>
#include <QtGlobal>

// Whole hours, minutes and seconds of a duration as "HH:MM:SS" (hours keep every digit past two).
QString ClockText(qint64 microseconds);

// The share (0 … 1) of a run's playing time converted when task `task` is `taskFraction` (0 … 1)
// done: the durations of the tasks before it plus that part of its own, over the durations of all.
// Videos of unknown length (≤ 0) count as long as the known ones on average (each as long as the
// others when none is known). Negative when there is nothing to measure (no tasks, or `task`
// outside them).
double ConvertedShare(const std::vector<qint64>& taskDurations, int task, double taskFraction);

class TRunClock {
public:
    static constexpr qint64 TickMicroseconds = 1000000;

    // A new showing of the dialog: nothing elapsed, nothing remaining.
    void Reset();

    // One second has passed; `converted` (0 … 1) of the run is done now. Below 1 the estimate is
    // (1 − converted) ÷ converted × elapsed, rounded; with nothing converted yet (or an unknown
    // share, a negative one) there is no estimate. Once all is converted the last estimate stays.
    void Tick(double converted);

    qint64 Elapsed() const { return elapsed_; }
    // Negative while there is no estimate.
    qint64 Remaining() const { return remaining_; }

    QString ElapsedText() const { return ClockText(elapsed_); }
    // "??:??:??" while there is no estimate.
    QString RemainingText() const;

private:
    qint64 elapsed_ = 0;
    qint64 remaining_ = 0;
};
