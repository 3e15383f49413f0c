// The updater Upgrade: started without arguments from the program folder after the program has
// written "Update.dat" and ended. It waits for the program to be gone, checks the staged manifest's
// signature with its own copy of the maker's key, refuses a version not newer than its own, and
// checks that "Update.dat" names exactly the manifest's files and that every staged file has the
// manifest's size and digest. It then replaces the files (each written new beside its destination
// and renamed over it, never through a link, the old one kept as a backup that is put back if any
// step fails), clears the hand-over files and starts the program. Main thread only.
#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

enum class TUpgradeResult {
    Replaced,     // every listed file replaced
    NoList,       // no readable "Update.dat"
    StillRunning, // the program did not end in time; nothing touched, the list kept
    Refused,      // the list and the manifest disagree, or a destination is a link; nothing touched
    Unverified,   // the manifest's signature or a staged file does not match; nothing touched
    NotNewer,     // the manifest's version is not newer than the installed one; nothing touched
    Failed,       // replacing failed; every file was put back
};

struct TUpgradeHooks {
    // Whether a program runs from this executable path. Default: looks through /proc.
    std::function<bool(const QString& programPath)> ProgramRunning;
    // Starts the program (detached, in its folder); true when it started.
    std::function<bool(const QString& programPath)> StartProgram;
    int WaitMs = 30000; // how long the program may take to end
    int PollMs = 100;
};

TUpgradeHooks SystemUpgradeHooks();

namespace Upgrade {
// The whole update of `programFolder` (ending with a separator) without any message; starts the
// program afterwards unless the list is missing or the program still runs. `installedVersion` is
// the version of the installation the updater came with.
TUpgradeResult Run(const QString& programFolder, const QByteArray& publicKey, const QString& installedVersion,
                   const TUpgradeHooks& hooks);

// What the user is told for a result; empty for Replaced.
QString ResultMessage(TUpgradeResult result);
} // namespace Upgrade
