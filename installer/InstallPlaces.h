// Where an installation goes on this machine: whether the user counts as an administrator
// (effective user id 0) and the folders the installer writes into or proposes. An administrator
// installs for every user, so the application menu's launchers and the uninstall entry go to the
// folders all users share; an ordinary user's go to their own. The wizard, the installation run
// and the uninstaller take these as values so that tests can point them at a temporary folder.
// Plain values; SystemPlaces() reads the environment (XDG folders) and may run on any thread.
#pragma once

#include <QString>

struct TInstallPlaces {
    bool Administrator = false;
    QString ProgramFiles; // "/opt"
    QString Documents;    // XDG documents folder
    QString Applications; // the application menu's root: the user's, or the shared one for an administrator
    QString Desktop;      // XDG desktop folder of the user running the installer
    QString Config;       // holds the registry file: the user's config folder, or the shared one
};

// The folders every user of the machine sees.
struct TSharedPlaces {
    QString Applications; // "/usr/local/share/applications", the administrator's own menu entries
    QString Config;       // "/etc/xdg", the system's XDG config folder
};

// The places of an administrator or an ordinary user whose own folders are `user`.
TInstallPlaces PlacesFor(bool administrator, TInstallPlaces user, const TSharedPlaces& shared);

// The places of the user running this process.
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
