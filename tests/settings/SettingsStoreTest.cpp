/*
 * Tests TSettingsStore, which reads and writes settings named by SettingKeys under a Setup section
 * of a file in the folder it is given. A missing file yields defaults, some derived from the
 * folder and its subfolders, and reading never creates the file. Stored text is parsed into
 * integers and booleans, falling back to the default. Writes create the file or change only their
 * own line. A write refused because of a missing folder, the file's permissions or a file over one
 * mebibyte throws TProfileWriteError naming the path and leaves the file as it was.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include "settings/Settings.h"

namespace {

QString Folder(const QTemporaryDir& dir) {
    return dir.path() + QDir::separator();
}

// Replaces the file with the raw bytes, so each case starts from exact contents.
void WriteFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QString ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(SettingsStore, MissingFileReadsTheDefaults) {
    QTemporaryDir dir;
    const TSettingsStore store(Folder(dir));
    EXPECT_EQ(store.Read(SettingKeys::SoundFile), Folder(dir) + "Complete.wav");
    EXPECT_EQ(store.Read(SettingKeys::ThreadMode), 3);
    EXPECT_TRUE(store.Read(SettingKeys::Sound));
    EXPECT_EQ(store.Read(SettingKeys::Date), "2010-02-02");
    EXPECT_EQ(store.Read(SettingKeys::OutputDIR), Folder(dir)); // no OutputVideo folder
    EXPECT_EQ(store.Read(SettingKeys::logo), "");
    // Reading defaults never creates the file.
    EXPECT_FALSE(QFile::exists(store.FilePath()));

    // The subfolder is made after the store was built and still changes the next read, so the
    // check happens on each read.
    ASSERT_TRUE(QDir(dir.path()).mkdir("OutputPicture"));
    EXPECT_EQ(store.Read(SettingKeys::SnapDIR), Folder(dir) + "OutputPicture/");
}

TEST(SettingsStore, StoredValuesAreParsedLikeProfileEntries) {
    struct Case {
        const char* stored;
        int threadMode; // default 3
        bool sound;     // default true
        bool tips;      // default true
    };
    // Surrounding spaces and quotes are stripped, and a 0x prefix reads as hexadecimal. Text, a
    // decimal, a value past the int range and a doubled sign fall back to the default, while -1 is
    // taken as it is. Booleans read any integer but 0 as true, so only "0" turns them off.
    const Case cases[] = {
        {"abc", 3, true, true},   {"2", 2, true, true},     {"0", 0, false, false},
        {" 5 ", 5, true, true},   {"-1", -1, true, true},   {"word", 3, true, true},
        {"", 3, true, true},      {"1.5", 3, true, true},   {"99999999999", 3, true, true},
        {"0x10", 16, true, true}, {"\"4\"", 4, true, true}, {"--2", 3, true, true},
    };
    QTemporaryDir dir;
    TSettingsStore store(Folder(dir));
    for (const Case& c : cases) {
        // Section and key names in other letter case, plus one CR LF line end, show that matching
        // ignores both case and line-end style.
        WriteFile(store.FilePath(), QByteArray("[setup]\nTHREADMODE=") + c.stored + "\nsound=" + c.stored +
                                        "\r\nSnapTips=" + c.stored + "\n");
        EXPECT_EQ(store.Read(SettingKeys::ThreadMode), c.threadMode) << c.stored;
        EXPECT_EQ(store.Read(SettingKeys::Sound), c.sound) << c.stored;
        EXPECT_EQ(store.Read(SettingKeys::SnapTips), c.tips) << c.stored;
    }
}

TEST(SettingsStore, TextIsStoredAsIs) {
    QTemporaryDir dir;
    TSettingsStore store(Folder(dir));
    store.Write(SettingKeys::Snap, "jpeg"); // lower case stays lower case: the reader decides it means BMP
    EXPECT_EQ(store.Read(SettingKeys::Snap), "jpeg");
    // A non-ASCII character survives the round trip.
    store.Write(SettingKeys::logo, "/home/u/Pictures/logo ©.png");
    EXPECT_EQ(store.Read(SettingKeys::logo), "/home/u/Pictures/logo ©.png");
}

TEST(SettingsStore, WritesCreateTheFileAndKeepEverythingElse) {
    QTemporaryDir dir;
    TSettingsStore store(Folder(dir));
    store.Write(SettingKeys::Sound, false);
    // A new file gets the section and one line with the key's canonical spelling.
    EXPECT_EQ(ReadFile(store.FilePath()), "[Setup]\nSound=0\n");

    WriteFile(store.FilePath(),
              "; kept\n[Other]\nThreadMode=9\n\n[SETUP]\nthreadmode=1\nDate=x\n\n[Last]\nk=v\n");
    // The existing threadmode line is rewritten in place with the key's own spelling; new keys go
    // after Date, before the blank line that ends the section.
    store.Write(SettingKeys::ThreadMode, 4);
    store.Write(SettingKeys::Updata, true);
    store.Write(SettingKeys::OutputDIR, "/srv/out/");
    EXPECT_EQ(ReadFile(store.FilePath()).toStdString(),
              "; kept\n[Other]\nThreadMode=9\n\n[SETUP]\nThreadMode=4\nDate=x\n"
              "Updata=1\nOutputDIR=/srv/out/\n\n[Last]\nk=v\n");
    EXPECT_EQ(store.Read(SettingKeys::ThreadMode), 4);
    EXPECT_EQ(store.Read(SettingKeys::OutputDIR), "/srv/out/");
}

TEST(SettingsStore, RefusedWriteReportsThePathAndStoresNothing) {
    QTemporaryDir dir;
    // The gone/ subfolder never exists, so the file cannot be created.
    TSettingsStore missingFolder(Folder(dir) + "gone/");
    try {
        missingFolder.Write(SettingKeys::ThreadMode, 5);
        FAIL() << "a write into a missing folder should be refused";
    } catch (const TProfileWriteError& error) {
        EXPECT_EQ(QString::fromStdString(error.what()), "Unable to write to " + missingFolder.FilePath());
    }
    // The default 3 still reads back, so the refused value was not kept in memory either.
    EXPECT_EQ(missingFolder.Read(SettingKeys::ThreadMode), 3);
}

TEST(SettingsStore, FilePermissionsRefuseWrites) {
    // ProfileFileTest covers the same refusals for every user through a refusing storage.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads and writes files whatever their permissions";
    }
    // Write-only would let a save go through, but the current file could not be read, so every
    // other key would be lost; both cases must throw.
    const struct {
        const char* name;
        QFile::Permissions permissions;
    } cases[] = {
        {"read-only", QFile::ReadOwner},
        {"write-only (a write would lose every other key)", QFile::WriteOwner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        TSettingsStore store(Folder(dir));
        store.Write(SettingKeys::ThreadMode, 1);
        store.Write(SettingKeys::Sound, false);
        QFile::setPermissions(store.FilePath(), c.permissions);
        EXPECT_THROW(store.Write(SettingKeys::ThreadMode, 5), TProfileWriteError);
        // Permissions are restored first so the unchanged contents can be read back.
        QFile::setPermissions(store.FilePath(), QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(ReadFile(store.FilePath()), "[Setup]\nThreadMode=1\nSound=0\n");
    }
}

// Exactly 1 MiB is read normally; one byte more counts as damaged, so reads give the defaults and
// a write throws without touching the file.
TEST(SettingsStore, AFileOverAMegabyteIsTakenAsDamaged) {
    const struct {
        const char* name;
        qsizetype size;
        bool damaged;
    } cases[] = {
        {"1 MiB", 1 << 20, false},
        {"one byte more", (1 << 20) + 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        TSettingsStore store(Folder(dir));
        QByteArray contents = "[Setup]\nThreadMode=5\n";
        const QByteArray comment = "; " + QByteArray(60, 'x') + "\n";
        // Pads with comment lines of 63 bytes, then fills the rest with ';' so the size comes out
        // exact.
        while (contents.size() + comment.size() <= c.size) {
            contents += comment;
        }
        contents += QByteArray(c.size - contents.size(), ';');
        ASSERT_EQ(contents.size(), c.size);
        WriteFile(store.FilePath(), contents);

        // 3 is the ThreadMode default, so a damaged file reads as if it held nothing.
        EXPECT_EQ(store.Read(SettingKeys::ThreadMode), c.damaged ? 3 : 5);
        if (!c.damaged) {
            continue;
        }
        try {
            store.Write(SettingKeys::Sound, false);
            ADD_FAILURE() << "a write to a damaged file should be refused";
        } catch (const TProfileWriteError& error) {
            EXPECT_EQ(QString::fromStdString(error.what()), "Unable to write to " + store.FilePath());
        }
        QFile file(store.FilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The damaged file must still hold exactly the bytes written before the refused write.
        EXPECT_TRUE(file.readAll() == contents);
    }
}
