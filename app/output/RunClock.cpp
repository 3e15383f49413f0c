#include "output/RunClock.h"

#include <cmath>

#include "layers/Rounding.h"

QString ClockText(qint64 microseconds) {
    const qint64 seconds = microseconds / TRunClock::TickMicroseconds;
    return QString::asprintf("%.2lld:%.2lld:%.2lld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

void TRunClock::Reset() {
    elapsed_ = 0;
    remaining_ = 0;
}

void TRunClock::Tick(int value, int maximum) {
    elapsed_ += TickMicroseconds;
    if (value >= maximum) {
        return;
    }
    // No progress yet divides by zero; that estimate is no estimate at all.
    const double estimate = static_cast<double>(maximum - value) / value * static_cast<double>(elapsed_);
    remaining_ = std::isfinite(estimate) && estimate >= 0 ? RoundHalfEven(estimate) : -1;
}

QString TRunClock::RemainingText() const {
    return remaining_ < 0 ? QStringLiteral("??:??:??") : ClockText(remaining_);
}
