// The output dialog's clock: the elapsed time counted once a second while a run goes on, and the
// remaining time estimated from the total progress. Plain values; main thread.
#pragma once

#include <QString>
#include <QtGlobal>

// Whole hours, minutes and seconds of a duration as "HH:MM:SS" (hours keep every digit past two).
QString ClockText(qint64 microseconds);

class TRunClock {
public:
    static constexpr qint64 TickMicroseconds = 1000000;

    // A new showing of the dialog: nothing elapsed, nothing remaining.
    void Reset();

    // One second has passed; `value` of `maximum` is the total progress now. Below the maximum the
    // estimate is (maximum − value) ÷ value × elapsed, rounded; with no progress yet (or an unknown
    // one, a negative value) there is no estimate. At the maximum the last estimate stays.
    void Tick(int value, int maximum);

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
