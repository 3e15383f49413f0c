// The six general preferences held live by the options dialog, and the rule by which each one
// reaches Setup.ini: every value writes its own key the moment it changes, whoever changes it
// (loading, the user, "Default", "Cancel"). The check boxes write on every assignment, even of the
// same value; priority, sound path and interval only when the value really changes; the
// after-done action is never stored. Window-free; main thread only.
#pragma once

#include <functional>

#include <QString>

#include "settings/Settings.h"

// The after-done actions, in the order of the drop-down and of the "After Done" menu.
enum TAfterDoneAction {
    AfterDoneNothing = 0,
    AfterDoneExit = 1,
    AfterDoneOpenFolder = 2,
    AfterDoneOpenFolderAndExit = 3,
    AfterDoneRestart = 4,
    AfterDoneShutDown = 5,
};

struct TOptionValues {
    int AfterDone = AfterDoneOpenFolder; // every start begins here; not stored
    int Priority = 3;                    // 0 "Idle" … 5 "Highest"
    QString SoundPath;                   // completion sound (a wave file)
    bool SoundOn = true;
    bool UpdateCheck = true;
    int Interval = 1; // 0 every day, 1 every week, 2 every month

    bool operator==(const TOptionValues&) const = default;
};

class TOptionPreferences {
public:
    // Starts from the values the dialog holds before loading (after-done 2, priority 3, empty
    // path, both boxes on, weekly).
    explicit TOptionPreferences(TSettingsStore store);

    const TOptionValues& Values() const { return values_; }
    const TSettingsStore& Store() const { return store_; }

    // Each setter changes the live value first; a refused write then throws TProfileWriteError
    // (the value stays live, the file keeps its old entry).
    void SetAfterDone(int index);
    void SetPriority(int index);
    void SetSoundPath(const QString& path);
    void SetSoundOn(bool on);
    void SetUpdateCheck(bool on);
    void SetInterval(int index);

    // The start-up loading, in order: sound path, priority, sound box, update box, interval.
    void Load();
    // "Cancel": puts all six recorded values back.
    void Restore(const TOptionValues& recorded);
    // "Default": no action after a run, the program's own sound, normal priority, sound on; the
    // update settings stay as they are.
    void ApplyDefaults();

    // Called after every assignment of the after-done action (the menu follows it), and after any
    // value has been assigned (the controls follow it). Both may be empty.
    std::function<void(int)> AfterDoneSet;
    std::function<void()> Changed;

private:
    // Runs every step, even after a refused write, then rethrows the first refusal.
    void RunAll(std::initializer_list<std::function<void()>> steps);
    void Notify();

    TSettingsStore store_;
    TOptionValues values_;
};
