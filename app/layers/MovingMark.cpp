#include "layers/MovingMark.h"

#include <QCryptographicHash>
#include <QRect>
#include <algorithm>
#include <cstring>
#include <random>

namespace {

// A generator seeded by the seed's text, the same on every machine and build.
std::mt19937_64 GeneratorFor(const QString& seed) {
    const QByteArray digest = QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha256);
    uint64_t value = 0;
    std::memcpy(&value, digest.constData(), sizeof value);
    return std::mt19937_64(value);
}

QRect CentreThird(QSize frame) {
    return QRect(frame.width() / 3, frame.height() / 3, frame.width() - 2 * (frame.width() / 3),
                 frame.height() - 2 * (frame.height() / 3));
}

// A place for the mark inside the frame and off its centre third; a corner when nothing else fits.
QPoint NextPlace(std::mt19937_64& generator, QSize mark, QSize frame) {
    const int spanX = std::max(0, frame.width() - mark.width());
    const int spanY = std::max(0, frame.height() - mark.height());
    const QRect centre = CentreThird(frame);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QPoint place(static_cast<int>(generator() % (spanX + 1)),
                           static_cast<int>(generator() % (spanY + 1)));
        if (!QRect(place, mark).intersects(centre)) {
            return place;
        }
    }
    const QPoint corners[] = {{0, 0}, {spanX, 0}, {0, spanY}, {spanX, spanY}};
    return corners[generator() % 4];
}

} // namespace

std::vector<TMarkStop> PlanMovingMark(const TMarkSettings& settings, QSize markSize, QSize frameSize) {
    std::vector<TMarkStop> stops;
    if (settings.DurationUs <= 0 || settings.PeriodUs <= 0 || frameSize.isEmpty()) {
        return stops;
    }
    std::mt19937_64 generator = GeneratorFor(settings.Seed);
    // Fades may take at most a quarter of a place's time each, so the mark is fully shown a while.
    const int64_t fade = std::clamp<int64_t>(settings.FadeUs, 0, settings.PeriodUs / 4);
    for (int64_t start = 0; start < settings.DurationUs; start += settings.PeriodUs) {
        const int64_t end = std::min(start + settings.PeriodUs, settings.DurationUs);
        const QPoint place = NextPlace(generator, markSize, frameSize);
        stops.push_back({start, place, start == 0 ? settings.Opacity : 0});
        stops.push_back({start + fade, place, settings.Opacity});
        stops.push_back({std::max(start + fade, end - fade), place, settings.Opacity});
        // Out of sight one microsecond before the jump, so it never slides across the picture.
        stops.push_back({end - 1, place, end == settings.DurationUs ? settings.Opacity : 0});
    }
    return stops;
}
