// Where an installation goes on this machine: whether the user counts as an administrator
// (effective user id 0) and the user's folders the installer writes into or proposes. The wizard
// and the installation run take these as values so that tests can point them at a temporary
// folder. Plain values; SystemPlaces() reads the environment (XDG folders) and may run on any thread.
#pragma once

#include <QString>

struct TInstallPlaces {
    bool Administrator = false;
    QString ProgramFiles; // "/opt"
    QString Documents;    // XDG documents folder
    QString Applications; // XDG applications folder (the application menu's root)
    QString Desktop;      // XDG desktop folder
    QString Config;       // XDG config folder (holds the registry file)
};

TInstallPlaces SystemPlaces();

namespace InstallNames {
inline constexpr char Maker[] = "Norvane Soft";
inline constexpr char Product[] = "Norvane Lumetra";
inline constexpr char Program[] = "Lumetra";
inline constexpr char Uninstaller[] = "unin00000";
inline constexpr char HelpFile[] = "Help.html";
inline constexpr char IconFile[] = "Lumetra.png";
inline constexpr char SettingsFile[] = "Setup.ini";
inline constexpr char LicenceFile[] = "Updata.dat";
inline constexpr char UninstallList[] = "Uninstall.txt";
} // namespace InstallNames
