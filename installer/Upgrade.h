// The updater Upgrade: started without arguments from the program folder after the program has
// written "Update.dat" and ended. It waits for the program to be gone, checks every staged
// download's signature again, replaces the listed files (each written beside its destination and
// renamed over it, the old one kept as a backup that is put back if any step fails), clears the
// hand-over files and starts the program. Main thread only.
#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

enum class TUpgradeResult {
    Replaced,     // every listed file replaced
    NoList,       // no readable "Update.dat"
    StillRunning, // the program did not end in time; nothing touched, the list kept
    Refused,      // a listed path lies outside the program folder; nothing touched
    Unverified,   // a staged file is missing or its signature does not match; nothing touched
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
// program afterwards unless the list is missing or the program still runs.
TUpgradeResult Run(const QString& programFolder, const QByteArray& publicKey, const TUpgradeHooks& hooks);

// What the user is told for a result; empty for Replaced.
QString ResultMessage(TUpgradeResult result);
} // namespace Upgrade
