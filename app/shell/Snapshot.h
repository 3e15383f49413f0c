// Saving the picture the preview shows as a file: the time stamp, the snapshot folder with its
// fallbacks, the file name and the save itself. Window-free; the main window asks the player for
// the picture, calls TakeSnapshot and shows the tip or the error. Main thread only (it reads the
// settings file).
#pragma once

#include <functional>

#include <QDateTime>
#include <QString>

#include "core/FastBmp.h"
#include "settings/Settings.h"

enum class TSnapFormat { Jpeg, Bmp };

// "(YYYY-MM-DD HH.MM.SS)" for a local date and time, hours 0-23.
QString SnapshotStamp(const QDateTime& moment);

// The folder stored in SnapDIR, with a trailing separator, whether it exists or not.
QString StoredSnapshotFolder(const TSettingsStore& settings);
// Where snapshots go: the stored folder when it is an existing folder, else the program's
// "OutputPicture" folder when that exists, else the program folder; with a trailing separator.
QString SnapshotFolder(const TSettingsStore& settings);

// The format chosen in the snapshot menu ("Snap": "JPEG", anything else BMP).
TSnapFormat SnapshotFormat(const TSettingsStore& settings);
void WriteSnapshotFormat(TSettingsStore& settings, TSnapFormat format);

// folder + the video's name without folder and extension + stamp + ".JPG" or ".BMP".
QString SnapshotPath(const QString& folder, const QString& videoFile, const QString& stamp,
                     TSnapFormat format);

// Writes `picture` (24- or 32-bit) as the format the path's extension names; JPEG at quality 100.
// False when nothing could be written.
bool SaveSnapshotPicture(const TFastBMP& picture, const QString& path);

struct TSnapshotResult {
    enum { NothingShown, Saved, Failed } Outcome = NothingShown;
    QString Path; // the file written or attempted
};

// The whole snapshot: nothing when `picture` is empty, else saved under SnapshotPath in the
// snapshot folder at the moment `now` gives (the clock is a parameter so tests can fix it).
TSnapshotResult TakeSnapshot(const TFastBMP& picture, const QString& videoFile,
                             const TSettingsStore& settings, const std::function<QDateTime()>& now);
