/*
 * Decides when the start-up update check runs, from Date (the last counted day as yyyy-MM-dd) and
 * Date_count (the days counted).
 */
#include "settings/UpdateSchedule.h"

#include "settings/Settings.h"

namespace {
QString DayText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

// Any value other than 0 or 2 gives 7.
int UpdatePeriodDays(int interval) {
    switch (interval) {
    case 0:
        return 1;
    case 2:
        return 30;
    default:
        return 7;
    }
}

bool CountStartDay(TSettingsStore& settings, int interval, bool automaticCheck, const QDate& today) {
    const QString todayText = DayText(today);
    int count = settings.Read(SettingKeys::Date_count);
    if (settings.Read(SettingKeys::Date) != todayText) {
        ++count;
        settings.Write(SettingKeys::Date_count, count);
        settings.Write(SettingKeys::Date, todayText);
    }
    // With a weekly interval and a count of 6, a new day makes it 7, so it resets to 0. The reset
    // happens even when the automatic check is off.
    if (count < UpdatePeriodDays(interval)) {
        return false;
    }
    settings.Write(SettingKeys::Date_count, 0);
    return automaticCheck;
}

void ResetStartDays(TSettingsStore& settings, const QDate& today) {
    settings.Write(SettingKeys::Date_count, 0);
    settings.Write(SettingKeys::Date, DayText(today));
}
