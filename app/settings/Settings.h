// Every persistent preference of the program: the keys of section "Setup" in Setup.ini beside the
// executable, each with its default, read at the moment of use and written at the moment of change.
// When the program folder cannot be written (a program installed by root for everyone), the user's
// own Setup.ini in the XDG config folder takes its place, seeded from the program folder's copy on
// the first write. Main thread only.
#pragma once

#include <QStandardPaths>
#include <QString>

#include "settings/ProfileFile.h"

struct TTextSetting {
    const char* Name;
    // The default, computed from the program folder (with its trailing separator).
    QString (*Default)(const QString& programFolder);
};

struct TIntegerSetting {
    const char* Name;
    int Default;
};

struct TBoolSetting {
    const char* Name;
    bool Default;
};

// The key table. Text defaults that depend on the program folder are functions of it.
namespace SettingKeys {
inline constexpr char Section[] = "Setup";
inline constexpr char FileName[] = "Setup.ini";

extern const TTextSetting SoundFile;     // wave file played when a conversion task finishes
extern const TIntegerSetting ThreadMode; // encoder thread priority 0 "Idle" .. 5 "Highest"
extern const TBoolSetting Sound;         // play the completion sound
extern const TBoolSetting Updata;        // run the automatic update check at start-up
extern const TIntegerSetting Autoupdata; // update interval: 0 every day, 1 every week, 2 every month
extern const TTextSetting Date;          // "YYYY-MM-DD": last day a start was counted
extern const TIntegerSetting Date_count; // counted start days since the last due check
extern const TTextSetting OutputDIR;     // folder receiving converted videos
extern const TTextSetting SnapDIR;       // folder receiving snapshots
extern const TTextSetting Snap;          // "JPEG"; any other value means BMP
extern const TBoolSetting SnapTips;      // show the snapshot tip after each snapshot
extern const TTextSetting ScrollTip;     // "1" once the scrolling-text notice has been shown
extern const TTextSetting logo;          // last picture used for an image watermark

// Where the user left off, for the next start.
extern const TTextSetting AddFilesDIR;     // the folder "Add Files" last chose in; empty: none
extern const TTextSetting AddFolderDIR;    // the folder "Add Folder" last added; empty: none
extern const TIntegerSetting OutputFormat; // the output dialog's format index; -1: as built
extern const TTextSetting OutputQuality;   // the quality last chosen for the video ("High"); empty: none
} // namespace SettingKeys

// program folder + subfolder + separator when that folder exists, else the program folder; for a
// program folder the user cannot write, the user's `userLocation` folder + "/Lumetra/" (created).
QString DefaultFolder(const QString& programFolder, const QString& subfolder,
                      QStandardPaths::StandardLocation userLocation);

// The settings file of one program folder. Writes throw TProfileWriteError ("Unable to write to
// <path>") when refused; the value is then not stored.
class TSettingsStore {
public:
    // programFolder ends with a separator; empty means the running executable's folder.
    explicit TSettingsStore(QString programFolder = QString());

    const QString& ProgramFolder() const { return programFolder_; }
    // Where the settings are written: beside the program, or the user's copy when the program
    // folder cannot be written.
    QString FilePath() const;

    QString Read(const TTextSetting& key) const;
    int Read(const TIntegerSetting& key) const;
    bool Read(const TBoolSetting& key) const;

    void Write(const TTextSetting& key, const QString& value);
    void Write(const TIntegerSetting& key, int value);
    void Write(const TBoolSetting& key, bool value);

private:
    QString ProgramFile() const { return programFolder_ + QLatin1String(SettingKeys::FileName); }
    // The file reads come from: the user's copy once it exists, else the program folder's.
    TProfileFile ReadFile() const;
    // The file writes go to, the user's copy seeded from the program folder's first.
    TProfileFile WriteFile();

    QString programFolder_;
    bool shared_; // the program folder exists but cannot be written
};
