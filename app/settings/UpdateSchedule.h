// When the start-up update check is due: it counts the days on which the program was started
// (not calendar days) in Date/Date_count and runs the check once the count reaches the chosen
// period. Main thread only (it writes Setup.ini).
#pragma once

#include <QDate>

class TSettingsStore;

// 1, 7 or 30 days for the interval choice 0 "Every Day", 1 "Every Week", 2 "Every Month".
int UpdatePeriodDays(int interval);

// Counts today as a start day (once per day) and, when the period is reached, resets the count.
// True when the check should run now, which needs the automatic check switched on.
bool CountStartDay(TSettingsStore& settings, int interval, bool automaticCheck, const QDate& today);

// After a finished download: the count starts again from today.
void ResetStartDays(TSettingsStore& settings, const QDate& today);
