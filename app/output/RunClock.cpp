/*
 * Formats durations as clock text, turns a run's task durations into the share converted, and
 * steps the dialog's clock. Each Tick adds one second and re-estimates the remaining time from
 * that share; RemainingText shows question marks while the estimate is negative.
 */
#include "output/RunClock.h"

#include <algorithm>
#include <cmath>

#include "layers/Rounding.h"

QString ClockText(qint64 microseconds) {
    // The padding makes each part at least two digits without cutting longer hours; 3725 s gives
    // 01:02:05.
    const qint64 seconds = microseconds / TRunClock::TickMicroseconds;
    return QString::asprintf("%.2lld:%.2lld:%.2lld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

double ConvertedShare(const std::vector<qint64>& taskDurations, int task, double taskFraction) {
    const int count = static_cast<int>(taskDurations.size());
    if (task < 0 || task >= count) {
        return -1;
    }
    double known = 0;
    int knownCount = 0;
    for (qint64 duration : taskDurations) {
        if (duration > 0) {
            known += static_cast<double>(duration);
            ++knownCount;
        }
    }
    // Durations {100, 0, 300}: the unknown one weighs 200, the total 600, and task 2 half done
    // gives (300 + 150) / 600 = 0.75.
    const double unknownWeight = knownCount > 0 ? known / knownCount : 1.0;
    const auto weight = [&](qint64 duration) {
        return duration > 0 ? static_cast<double>(duration) : unknownWeight;
    };
    double before = 0;
    double total = 0;
    for (int i = 0; i < count; ++i) {
        total += weight(taskDurations[i]);
        if (i < task) {
            before += weight(taskDurations[i]);
        }
    }
    // A NaN or infinite fraction counts as none of the task done, and the clamp keeps the share
    // within 0 … 1.
    const double within = std::clamp(std::isfinite(taskFraction) ? taskFraction : 0.0, 0.0, 1.0);
    return (before + within * weight(taskDurations[task])) / total;
}

void TRunClock::Reset() {
    elapsed_ = 0;
    remaining_ = 0;
}

void TRunClock::Tick(double converted) {
    elapsed_ += TickMicroseconds;
    if (converted >= 1) {
        return;
    }
    // Nothing converted yet divides by zero; that estimate is no estimate at all.
    if (!(converted > 0)) {
        remaining_ = -1;
        return;
    }
    // A quarter converted after 60 s gives 0.75 / 0.25 × 60 s = 180 s remaining.
    const double estimate = (1 - converted) / converted * static_cast<double>(elapsed_);
    remaining_ = std::isfinite(estimate) ? RoundHalfEven(estimate) : -1;
}

QString TRunClock::RemainingText() const {
    return remaining_ < 0 ? QStringLiteral("??:??:??") : ClockText(remaining_);
}
