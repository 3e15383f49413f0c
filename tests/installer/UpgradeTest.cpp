// The updater on a temporary program folder: staged, signed downloads replace the installed
// files; anything wrong leaves the installed files as they were.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "InstallerFixtures.h"
#include "UpdateSigning.h"
#include "Upgrade.h"
#include "settings/UpdateHandover.h"

namespace {

class UpgradeTest : public ::testing::Test {
public:
    UpgradeTest() {
        folder = dir.path() + "/program/";
        WriteFile(folder + "Lumetra", "old program");
        WriteFile(folder + "Data/a.so", "old library");
        QFile::setPermissions(folder + "Lumetra", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        hooks.ProgramRunning = [](const QString&) { return false; };
        hooks.StartProgram = [this](const QString& path) {
            started << path;
            return true;
        };
    }

    // Stages a signed download for a destination inside the program folder.
    void Stage(const QString& relative, const QByteArray& bytes) {
        const QString staged = UpdateHandover::StagingFolder(folder) + relative;
        QDir().mkpath(QFileInfo(staged).path());
        key.WriteSigned(staged, bytes);
    }

    void WriteList(const QStringList& files) {
        ASSERT_TRUE(UpdateHandover::WriteList(folder, "Lumetra", files));
    }

    // The installed files are as before and the hand-over is gone.
    void ExpectUntouched() {
        EXPECT_EQ(ReadFile(folder + "Lumetra"), "old program");
        EXPECT_EQ(ReadFile(folder + "Data/a.so"), "old library");
        EXPECT_FALSE(QFileInfo::exists(folder + "UpdateStaging"));
        EXPECT_FALSE(QFileInfo::exists(folder + "Update.dat"));
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"Data", "Lumetra"}));
    }

    QTemporaryDir dir;
    QString folder;
    TTestSigningKey key;
    TUpgradeHooks hooks;
    QStringList started;
};

} // namespace

TEST_F(UpgradeTest, ReplacesTheListedFilesAndStartsTheProgram) {
    Stage("Lumetra", "new program");
    Stage("Data/a.so", "new library");
    Stage("Example/New/01.png", "new picture");
    WriteList({folder + "Lumetra", folder + "Data/a.so", folder + "Example/New/01.png"});

    EXPECT_EQ(Upgrade::Run(folder, key.PublicKey(), hooks), TUpgradeResult::Replaced);

    EXPECT_EQ(ReadFile(folder + "Lumetra"), "new program");
    EXPECT_TRUE(QFileInfo(folder + "Lumetra").isExecutable());
    EXPECT_EQ(ReadFile(folder + "Data/a.so"), "new library");
    EXPECT_EQ(ReadFile(folder + "Example/New/01.png"), "new picture");
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"Data", "Example", "Lumetra"}));
    EXPECT_EQ(QDir(folder + "Data").entryList(QDir::Files), QStringList{"a.so"});
    EXPECT_EQ(started, QStringList{folder + "Lumetra"});
}

TEST_F(UpgradeTest, AnythingWrongLeavesTheInstalledFiles) {
    struct Case {
        const char* name;
        std::function<void(UpgradeTest&)> prepare;
        TUpgradeResult result;
    } cases[] = {
        {"a replacement fails mid-way",
         [](UpgradeTest& t) {
             // The second destination is a folder with content, which no file can be renamed over.
             t.Stage("Lumetra", "new program");
             t.Stage("Data", "not a folder");
             t.WriteList({t.folder + "Lumetra", t.folder + "Data"});
         },
         TUpgradeResult::Failed},
        {"a staged file was changed",
         [](UpgradeTest& t) {
             t.Stage("Lumetra", "new program");
             WriteFile(UpdateHandover::StagingFolder(t.folder) + "Lumetra", "evil program");
             t.WriteList({t.folder + "Lumetra"});
         },
         TUpgradeResult::Unverified},
        {"a staged file is missing",
         [](UpgradeTest& t) {
             t.Stage("Lumetra", "new program");
             t.WriteList({t.folder + "Lumetra", t.folder + "Data/a.so"});
         },
         TUpgradeResult::Unverified},
        {"a path outside the program folder",
         [](UpgradeTest& t) {
             t.Stage("Lumetra", "new program");
             t.WriteList({t.folder + "Lumetra", t.folder + "../outside"});
         },
         TUpgradeResult::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        started.clear();
        c.prepare(*this);

        EXPECT_EQ(Upgrade::Run(folder, key.PublicKey(), hooks), c.result);

        ExpectUntouched();
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/outside"));
        EXPECT_EQ(started, QStringList{folder + "Lumetra"});
        EXPECT_FALSE(Upgrade::ResultMessage(c.result).isEmpty());
    }
}

TEST_F(UpgradeTest, WaitsForTheProgramAndGivesUp) {
    Stage("Lumetra", "new program");
    WriteList({folder + "Lumetra"});
    int polls = 0;
    hooks.ProgramRunning = [&polls](const QString&) { return ++polls < 3; };
    hooks.PollMs = 1;
    EXPECT_EQ(Upgrade::Run(folder, key.PublicKey(), hooks), TUpgradeResult::Replaced);
    EXPECT_EQ(polls, 3);

    Stage("Lumetra", "newer program");
    WriteList({folder + "Lumetra"});
    started.clear();
    hooks.ProgramRunning = [](const QString&) { return true; };
    hooks.WaitMs = 0;
    EXPECT_EQ(Upgrade::Run(folder, key.PublicKey(), hooks), TUpgradeResult::StillRunning);
    EXPECT_EQ(ReadFile(folder + "Lumetra"), "new program");
    EXPECT_TRUE(QFileInfo::exists(folder + "Update.dat")); // kept for another try
    EXPECT_TRUE(started.isEmpty());
}

TEST(UpgradePayload, TheSetupFileCarriesTheUpdaterBesideTheProgram) {
    QStringList names;
    for (const TPayloadEntry& entry : BuiltPayload().Index().Entries) {
        names << entry.Name;
    }
    EXPECT_EQ(names.mid(0, 5), QStringList({"Help.html", "Lumetra", "Complete.wav", "Upgrade", "unin00000"}));
    const TPayloadEntry* updater = BuiltPayload().Find("Upgrade");
    ASSERT_NE(updater, nullptr);
    EXPECT_TRUE(updater->Executable);
}

// The headless renderer and its cluster submit script are installed beside the program, runnable.
TEST(SetupPayload, CarriesTheHeadlessProgramsRunnable) {
    for (const char* name : {"lumetra-render", "lumetra-submit"}) {
        SCOPED_TRACE(name);
        const TPayloadEntry* entry = BuiltPayload().Find(QLatin1String(name));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->Executable);
    }
}
