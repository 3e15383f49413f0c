#include "settings/Settings.h"

#include <QDir>
#include <QFileInfo>

#include "platform/ProgramFolder.h"

namespace {
QString Fixed(const char* value) { return QString::fromLatin1(value); }
} // namespace

namespace SettingKeys {
const TTextSetting SoundFile{"SoundFile", [](const QString& folder) { return folder + "Complete.wav"; }};
const TIntegerSetting ThreadMode{"ThreadMode", 3};
const TBoolSetting Sound{"Sound", true};
const TBoolSetting Updata{"Updata", true};
const TIntegerSetting Autoupdata{"Autoupdata", 1};
const TTextSetting Date{"Date", [](const QString&) { return Fixed("2010-02-02"); }};
const TIntegerSetting Date_count{"Date_count", 0};
const TTextSetting OutputDIR{"OutputDIR", [](const QString& folder) { return DefaultFolder(folder, "OutputVideo"); }};
const TTextSetting SnapDIR{"SnapDIR", [](const QString& folder) { return DefaultFolder(folder, "OutputPicture"); }};
const TTextSetting Snap{"Snap", [](const QString&) { return Fixed("JPEG"); }};
const TBoolSetting SnapTips{"SnapTips", true};
const TTextSetting ScrollTip{"ScrollTip", [](const QString&) { return Fixed("0"); }};
const TTextSetting logo{"logo", [](const QString&) { return QString(); }};
} // namespace SettingKeys

QString DefaultFolder(const QString& programFolder, const QString& subfolder) {
    const QString folder = programFolder + subfolder + QDir::separator();
    return QFileInfo(folder).isDir() ? folder : programFolder;
}

TSettingsStore::TSettingsStore(QString programFolder)
    : programFolder_(programFolder.isEmpty() ? ::ProgramFolder() : std::move(programFolder)) {}

QString TSettingsStore::Read(const TTextSetting& key) const {
    return File().ReadString(SettingKeys::Section, key.Name, key.Default(programFolder_));
}

int TSettingsStore::Read(const TIntegerSetting& key) const {
    return File().ReadInteger(SettingKeys::Section, key.Name, key.Default);
}

bool TSettingsStore::Read(const TBoolSetting& key) const {
    return File().ReadBool(SettingKeys::Section, key.Name, key.Default);
}

void TSettingsStore::Write(const TTextSetting& key, const QString& value) {
    File().WriteString(SettingKeys::Section, key.Name, value);
}

void TSettingsStore::Write(const TIntegerSetting& key, int value) {
    File().WriteInteger(SettingKeys::Section, key.Name, value);
}

void TSettingsStore::Write(const TBoolSetting& key, bool value) {
    File().WriteBool(SettingKeys::Section, key.Name, value);
}
