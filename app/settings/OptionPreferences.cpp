/*
 * Holds the live option values and writes each changed one straight to its key through the
 * settings store. Every setter assigns first, notifies next and writes last, so a refused write
 * still leaves Changed listeners showing the new value. Load, Restore and ApplyDefaults run
 * several setters through RunAll, so that one refusal does not stop the rest.
 */
#include "settings/OptionPreferences.h"

#include <exception>

namespace {

constexpr int PriorityCount = 6;
constexpr int IntervalCount = 3;

// A stored choice outside the list reads as the key's default, like a value that is not a number.
int StoredChoice(const TSettingsStore& store, const TIntegerSetting& key, int count) {
    const int stored = store.Read(key);
    // Example: a stored priority of 7 with six choices reads as ThreadMode's default.
    return stored >= 0 && stored < count ? stored : key.Default;
}

} // namespace

TOptionPreferences::TOptionPreferences(TSettingsStore store) : store_(std::move(store)) {}

void TOptionPreferences::Notify() {
    if (Changed) {
        Changed();
    }
}

// Never stored and never compared, so it cannot throw; every call, even with the current index,
// tells AfterDoneSet and Changed.
void TOptionPreferences::SetAfterDone(int index) {
    values_.AfterDone = index;
    if (AfterDoneSet) {
        AfterDoneSet(index);
    }
    Notify();
}

// An equal index returns before notifying or writing, so loading an unchanged value leaves the
// file alone.
void TOptionPreferences::SetPriority(int index) {
    if (values_.Priority == index) {
        return;
    }
    values_.Priority = index;
    Notify();
    store_.Write(SettingKeys::ThreadMode, index);
}

void TOptionPreferences::SetSoundPath(const QString& path) {
    if (values_.SoundPath == path) {
        return;
    }
    values_.SoundPath = path;
    Notify();
    store_.Write(SettingKeys::SoundFile, path);
}

// No equality check here: the key is written on every call.
void TOptionPreferences::SetSoundOn(bool on) {
    values_.SoundOn = on;
    Notify();
    store_.Write(SettingKeys::Sound, on);
}

void TOptionPreferences::SetUpdateCheck(bool on) {
    values_.UpdateCheck = on;
    Notify();
    store_.Write(SettingKeys::Updata, on);
}

void TOptionPreferences::SetInterval(int index) {
    if (values_.Interval == index) {
        return;
    }
    values_.Interval = index;
    Notify();
    store_.Write(SettingKeys::Autoupdata, index);
}

// Only TProfileWriteError is held back; any other exception leaves at once and skips the remaining
// steps.
void TOptionPreferences::RunAll(std::initializer_list<std::function<void()>> steps) {
    std::exception_ptr firstRefusal;
    for (const auto& step : steps) {
        try {
            step();
        } catch (const TProfileWriteError&) {
            if (!firstRefusal) {
                firstRefusal = std::current_exception();
            }
        }
    }
    if (firstRefusal) {
        std::rethrow_exception(firstRefusal);
    }
}

void TOptionPreferences::Load() {
    RunAll({
        [this] { SetSoundPath(store_.Read(SettingKeys::SoundFile)); },
        [this] { SetPriority(StoredChoice(store_, SettingKeys::ThreadMode, PriorityCount)); },
        [this] { SetSoundOn(store_.Read(SettingKeys::Sound)); },
        [this] { SetUpdateCheck(store_.Read(SettingKeys::Updata)); },
        [this] { SetInterval(StoredChoice(store_, SettingKeys::Autoupdata, IntervalCount)); },
    });
}

void TOptionPreferences::Restore(const TOptionValues& recorded) {
    RunAll({
        [&] { SetAfterDone(recorded.AfterDone); },
        [&] { SetPriority(recorded.Priority); },
        [&] { SetSoundPath(recorded.SoundPath); },
        [&] { SetSoundOn(recorded.SoundOn); },
        [&] { SetUpdateCheck(recorded.UpdateCheck); },
        [&] { SetInterval(recorded.Interval); },
    });
}

// The default sound path is derived from the store's program folder; the update box and interval
// are left untouched.
void TOptionPreferences::ApplyDefaults() {
    RunAll({
        [this] { SetAfterDone(AfterDoneNothing); },
        [this] { SetSoundPath(SettingKeys::SoundFile.Default(store_.ProgramFolder())); },
        [this] { SetPriority(SettingKeys::ThreadMode.Default); },
        [this] { SetSoundOn(true); },
    });
}
