/*
 * Tests TOptionPreferences, the model behind the options dialog, against a real settings file in a
 * temporary folder. Load fills the values and writes back only those it had to change; list
 * choices and the path are written only when they differ, while the two check boxes are written on
 * every assignment. ApplyDefaults and Restore are checked to follow the same rules and to notify
 * through AfterDoneSet. The helpers read the raw file text, so a test can tell a key that was
 * written from one that only reads as its default. A folder in the file's place makes writes
 * throw, which shows that the live values still change and that later writes work again.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "settings/OptionPreferences.h"

namespace {

QString Folder(const QTemporaryDir& dir) {
    return dir.path() + QDir::separator();
}

// Returns an empty string for a missing or unreadable file, so Stored then reports every key as
// absent.
QString FileText(const TSettingsStore& store) {
    QFile file(store.FilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Looks for "key=" in the raw text, because a missing key and a stored default read the same
// through Read.
bool Stored(const TSettingsStore& store, const char* key) {
    return FileText(store).contains(QString::fromLatin1(key) + "=");
}

// Truncates and replaces the whole file, so a test can start from exact contents such as a bare
// section.
void Rewrite(const TSettingsStore& store, const QByteArray& contents) {
    QFile file(store.FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

class OptionPreferencesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TSettingsStore store{Folder(dir)};
    // preferences takes store, so it must stay declared after it.
    TOptionPreferences preferences{store};
};

} // namespace

TEST_F(OptionPreferencesTest, FirstLoadWritesOnlyTheValuesThatChanged) {
    preferences.Load();
    // In an empty folder: open folder, priority 3, a sound path built from the folder, both boxes
    // on, interval 1.
    const TOptionValues expected{AfterDoneOpenFolder, 3, Folder(dir) + "Complete.wav", true, true, 1};
    EXPECT_EQ(preferences.Values(), expected);
    // The path changed from empty and the boxes always write; priority and interval kept their value.
    EXPECT_EQ(store.Read(SettingKeys::SoundFile), Folder(dir) + "Complete.wav");
    EXPECT_TRUE(Stored(store, "Sound"));
    EXPECT_TRUE(Stored(store, "Updata"));
    EXPECT_FALSE(Stored(store, "ThreadMode"));
    EXPECT_FALSE(Stored(store, "Autoupdata"));
}

TEST_F(OptionPreferencesTest, LoadReadsStoredValuesAndRejectsChoicesOutsideTheLists) {
    struct Case {
        const char* file;
        int priority;
        int interval;
        bool soundOn;
    };
    // Out-of-range or non-numeric choices fall back: ThreadMode 9 or "low" gives 3, and Autoupdata
    // -1 or 3 gives 1. Sound=2 reads as on, and a missing Sound is on too.
    const Case cases[] = {
        {"[Setup]\nThreadMode=0\nAutoupdata=2\nSound=0\n", 0, 2, false},
        {"[Setup]\nThreadMode=9\nAutoupdata=-1\nSound=2\n", 3, 1, true},
        {"[Setup]\nThreadMode=low\nAutoupdata=3\n", 3, 1, true},
    };
    for (const Case& c : cases) {
        Rewrite(store, c.file);
        // A fresh object for each case, so nothing carries over from the previous file.
        TOptionPreferences loaded(store);
        loaded.Load();
        EXPECT_EQ(loaded.Values().Priority, c.priority) << c.file;
        EXPECT_EQ(loaded.Values().Interval, c.interval) << c.file;
        EXPECT_EQ(loaded.Values().SoundOn, c.soundOn) << c.file;
    }
}

TEST_F(OptionPreferencesTest, ChoicesWriteOnChangeAndCheckBoxesOnEveryAssignment) {
    preferences.Load();
    // After Load, the file is cut down to a bare section; setting the same values again must leave
    // it exactly that.
    Rewrite(store, "[Setup]\n");
    preferences.SetPriority(3);
    preferences.SetInterval(1);
    preferences.SetSoundPath(Folder(dir) + "Complete.wav");
    preferences.SetAfterDone(AfterDoneExit);
    EXPECT_EQ(FileText(store), "[Setup]\n");

    // The boxes write even though true equals the loaded value.
    preferences.SetSoundOn(true);
    preferences.SetUpdateCheck(true);
    EXPECT_TRUE(Stored(store, "Sound"));
    EXPECT_TRUE(Stored(store, "Updata"));

    // Each value now differs from the loaded one, so each is written.
    preferences.SetPriority(0);
    preferences.SetInterval(2);
    preferences.SetSoundPath("/sounds/bell.wav");
    EXPECT_EQ(store.Read(SettingKeys::ThreadMode), 0);
    EXPECT_EQ(store.Read(SettingKeys::Autoupdata), 2);
    EXPECT_EQ(store.Read(SettingKeys::SoundFile), "/sounds/bell.wav");
}

TEST_F(OptionPreferencesTest, DefaultsAndRestoreGoThroughTheSameRules) {
    std::vector<int> afterDoneSet;
    // Collects every notification so the test can check how many ApplyDefaults and Restore send.
    preferences.AfterDoneSet = [&](int index) { afterDoneSet.push_back(index); };
    preferences.Load();
    const TOptionValues recorded = preferences.Values();

    preferences.SetPriority(5);
    preferences.SetSoundOn(false);
    preferences.SetUpdateCheck(false);
    preferences.SetInterval(0);
    preferences.SetSoundPath("/sounds/bell.wav");
    // Defaults reset after-done, priority, sound box and path, but keep the update box and
    // interval as they were just set: false and 0.
    preferences.ApplyDefaults();
    const TOptionValues defaults{AfterDoneNothing, 3, Folder(dir) + "Complete.wav", true, false, 0};
    EXPECT_EQ(preferences.Values(), defaults);
    EXPECT_EQ(store.Read(SettingKeys::ThreadMode), 3);
    EXPECT_TRUE(store.Read(SettingKeys::Sound));
    EXPECT_FALSE(store.Read(SettingKeys::Updata)); // "Default" leaves the update settings alone

    preferences.SetPriority(0);
    // Restore writes the recorded values back, including the update box and interval that Default
    // left alone, and undoes the priority moved just before.
    preferences.Restore(recorded);
    EXPECT_EQ(preferences.Values(), recorded);
    EXPECT_EQ(store.Read(SettingKeys::ThreadMode), 3);
    EXPECT_TRUE(store.Read(SettingKeys::Updata));
    EXPECT_EQ(store.Read(SettingKeys::Autoupdata), 1);
    // Exactly two notifications: one from ApplyDefaults and one from Restore; the earlier Load
    // adds none.
    EXPECT_EQ(afterDoneSet, (std::vector<int>{AfterDoneNothing, AfterDoneOpenFolder}));
}

TEST_F(OptionPreferencesTest, RefusedWriteKeepsTheLiveValuesAndFinishesTheOtherSteps) {
    // A folder in the settings file's place refuses every write, whoever runs the test.
    ASSERT_TRUE(QDir(dir.path()).mkdir(SettingKeys::FileName));
    // Load throws on the failed write, yet the derived sound path is already in the live values.
    EXPECT_THROW(preferences.Load(), TProfileWriteError);
    EXPECT_EQ(preferences.Values().SoundPath, Folder(dir) + "Complete.wav");
    // ApplyDefaults also throws but finishes its other steps, here setting after-done.
    EXPECT_THROW(preferences.ApplyDefaults(), TProfileWriteError);
    EXPECT_EQ(preferences.Values().AfterDone, AfterDoneNothing);

    // With the folder gone the file can be created again, and the next change is written normally.
    ASSERT_TRUE(QDir(dir.path()).rmdir(SettingKeys::FileName));
    preferences.SetPriority(1);
    EXPECT_EQ(store.Read(SettingKeys::ThreadMode), 1);
}
