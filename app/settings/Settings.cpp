/*
 * Defines the settings key table with its defaults and the store that reads and writes section
 * Setup. Each Read or Write opens a fresh TProfileFile on the file chosen for that call: when the
 * program folder is shared, reads come from the user's copy once it exists and from the program
 * folder's file before that, and the first write seeds the user's copy from the program folder's
 * file.
 */
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/ProgramFolder.h"
#include "platform/UserFolders.h"

namespace {
// Turns a plain ASCII literal default into a QString as Latin-1.
QString Fixed(const char* value) {
    return QString::fromLatin1(value);
}
} // namespace

namespace SettingKeys {
// Text defaults are captureless lambdas, so they convert to the function pointer TTextSetting
// holds; `folder` ends with its separator.
const TTextSetting SoundFile{"SoundFile", [](const QString& folder) { return folder + "Complete.wav"; }};
const TIntegerSetting ThreadMode{"ThreadMode", 3};
const TBoolSetting Sound{"Sound", true};
const TBoolSetting Updata{"Updata", true};
const TIntegerSetting Autoupdata{"Autoupdata", 1};
const TTextSetting Date{"Date", [](const QString&) { return Fixed("2010-02-02"); }};
const TIntegerSetting Date_count{"Date_count", 0};
const TTextSetting OutputDIR{"OutputDIR", [](const QString& folder) {
                                 return DefaultFolder(folder, "OutputVideo", QStandardPaths::MoviesLocation);
                             }};
const TTextSetting SnapDIR{"SnapDIR", [](const QString& folder) {
                               return DefaultFolder(folder, "OutputPicture",
                                                    QStandardPaths::PicturesLocation);
                           }};
const TTextSetting Snap{"Snap", [](const QString&) { return Fixed("JPEG"); }};
const TBoolSetting SnapTips{"SnapTips", true};
const TTextSetting ScrollTip{"ScrollTip", [](const QString&) { return Fixed("0"); }};
const TTextSetting logo{"logo", [](const QString&) { return QString(); }};
const TTextSetting AddFilesDIR{"AddFilesDIR", [](const QString&) { return QString(); }};
const TTextSetting AddFolderDIR{"AddFolderDIR", [](const QString&) { return QString(); }};
const TIntegerSetting OutputFormat{"OutputFormat", -1};
const TTextSetting OutputQuality{"OutputQuality", [](const QString&) { return QString(); }};
} // namespace SettingKeys

// Example: program folder "/opt/app/" and subfolder "OutputVideo" give "/opt/app/OutputVideo/"
// when that folder exists, else "/opt/app/".
QString DefaultFolder(const QString& programFolder, const QString& subfolder,
                      QStandardPaths::StandardLocation userLocation) {
    if (IsSharedProgramFolder(programFolder)) {
        return UserOutputFolder(userLocation);
    }
    const QString folder = programFolder + subfolder + QDir::separator();
    return QFileInfo(folder).isDir() ? folder : programFolder;
}

// programFolder_ is declared before shared_, so it is already resolved when shared_ is computed
// from it.
TSettingsStore::TSettingsStore(QString programFolder)
    : programFolder_(programFolder.isEmpty() ? ::ProgramFolder() : std::move(programFolder)),
      shared_(IsSharedProgramFolder(programFolder_)) {}

QString TSettingsStore::FilePath() const {
    return shared_ ? UserSettingsFolder() + QLatin1String(SettingKeys::FileName) : ProgramFile();
}

TProfileFile TSettingsStore::ReadFile() const {
    const QString path = FilePath();
    // When the program folder is writable, FilePath() is the program file, so both choices name
    // the same file.
    return TProfileFile(QFileInfo::exists(path) ? path : ProgramFile());
}

TProfileFile TSettingsStore::WriteFile() {
    const QString path = FilePath();
    // A failed copy, for example with no program file, leaves no user file; the write then creates
    // one holding only its own key.
    if (shared_ && !QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).path());
        QFile::copy(ProgramFile(), path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return TProfileFile(path);
}

QString TSettingsStore::Read(const TTextSetting& key) const {
    // The default is computed on every read, whether or not the key is stored.
    return ReadFile().ReadString(SettingKeys::Section, key.Name, key.Default(programFolder_));
}

int TSettingsStore::Read(const TIntegerSetting& key) const {
    return ReadFile().ReadInteger(SettingKeys::Section, key.Name, key.Default);
}

bool TSettingsStore::Read(const TBoolSetting& key) const {
    return ReadFile().ReadBool(SettingKeys::Section, key.Name, key.Default);
}

void TSettingsStore::Write(const TTextSetting& key, const QString& value) {
    WriteFile().WriteString(SettingKeys::Section, key.Name, value);
}

void TSettingsStore::Write(const TIntegerSetting& key, int value) {
    WriteFile().WriteInteger(SettingKeys::Section, key.Name, value);
}

void TSettingsStore::Write(const TBoolSetting& key, bool value) {
    WriteFile().WriteBool(SettingKeys::Section, key.Name, value);
}
