// The updater on a temporary program folder: staged downloads that the signed manifest names
// replace the installed files; anything wrong leaves the installed files as they were.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "InstallerFixtures.h"
#include "UpdateSigning.h"
#include "Upgrade.h"
#include "settings/UpdateHandover.h"

namespace {
// Releases are compared with this installed version.
const QString Installed = QStringLiteral("3.1");

class UpgradeTest : public ::testing::Test {
public:
    // By default the program is never running and starting it always succeeds, recording each
    // started path.
    UpgradeTest() {
        hooks.ProgramRunning = [](const QString&) { return false; };
        hooks.StartProgram = [this](const QString& path) {
            started << path;
            return true;
        };
        Fresh();
    }

    // An installed program folder with nothing staged, and an empty folder beside it.
    void Fresh() {
        // Wipes and rebuilds the temporary folder, so each case of a loop starts from the same two
        // files; nothing may ever appear in the outside folder.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path() + "/outside");
        folder = dir.path() + "/program/";
        WriteFile(folder + "Lumetra", "old program");
        WriteFile(folder + "Data/a.so", "old library");
        // Only the program is executable, so tests can check which files end up with the bit after
        // replacement.
        QFile::setPermissions(folder + "Lumetra", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        started.clear();
    }

    // Stages a download for a destination inside the program folder.
    void Stage(const QString& relative, const QByteArray& bytes) {
        WriteFile(UpdateHandover::StagedFilesFolder(folder) + relative, bytes);
    }

    // Stages the manifest of `files` (and the files themselves), signed by `signer`.
    void StageRelease(const QString& version, const QList<TReleaseFile>& files,
                      const TTestSigningKey* signer = nullptr) {
        // The manifest and its signature go into the staging folder. The fixture's own key signs
        // unless `signer` is given, and Run passes that key's public half to the updater.
        const QByteArray manifest = TTestSigningKey::Manifest(version, files);
        WriteFile(UpdateHandover::StagingFolder(folder) + "manifest.json", manifest);
        WriteFile(UpdateHandover::StagingFolder(folder) + "manifest.json.sig",
                  (signer ? signer : &key)->Sign(manifest));
        for (const TReleaseFile& file : files) {
            Stage(file.Path, file.Data);
        }
    }

    void WriteList(const QStringList& files) {
        ASSERT_TRUE(UpdateHandover::WriteList(folder, "Lumetra", files));
    }

    TUpgradeResult Run() { return Upgrade::Run(folder, key.PublicKey(), Installed, hooks); }

    // The installed files are as before, nothing was written outside and the hand-over is gone.
    void ExpectUntouched(const QStringList& entries = {"Data", "Lumetra"}) {
        EXPECT_EQ(ReadFile(folder + "Lumetra"), "old program");
        EXPECT_EQ(ReadFile(folder + "Data/a.so"), "old library");
        EXPECT_FALSE(QFileInfo::exists(folder + "UpdateStaging"));
        EXPECT_FALSE(QFileInfo::exists(folder + "Update.dat"));
        // Listing with System includes links, so a leftover link or staging folder would change
        // the expected entries.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), entries);
        EXPECT_EQ(QDir(dir.path() + "/outside").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{});
    }

    QTemporaryDir dir;
    QString folder;
    TTestSigningKey key;
    TUpgradeHooks hooks;
    QStringList started;
};

} // namespace

TEST_F(UpgradeTest, ReplacesTheListedFilesAndStartsTheProgram) {
    // The third field of a release file is a flag. Only the program entry sets it, and afterwards
    // the program must be executable while the library is not.
    StageRelease("3.2", {{"Lumetra", "new program", true},
                         {"Data/a.so", "new library"},
                         {"Example/New/01.png", "new picture"}});
    WriteList({folder + "Lumetra", folder + "Data/a.so", folder + "Example/New/01.png"});

    EXPECT_EQ(Run(), TUpgradeResult::Replaced);

    EXPECT_EQ(ReadFile(folder + "Lumetra"), "new program");
    EXPECT_TRUE(QFileInfo(folder + "Lumetra").isExecutable());
    EXPECT_EQ(ReadFile(folder + "Data/a.so"), "new library");
    EXPECT_FALSE(QFileInfo(folder + "Data/a.so").isExecutable());
    EXPECT_EQ(ReadFile(folder + "Example/New/01.png"), "new picture");
    // Nothing but the three expected entries may remain beside the replaced files, so no staging
    // or temporary entry is left.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"Data", "Example", "Lumetra"}));
    EXPECT_EQ(QDir(folder + "Data").entryList(QDir::Files), QStringList{"a.so"});
    // After the replacement, the updater starts the program exactly once through the hook.
    EXPECT_EQ(started, QStringList{folder + "Lumetra"});
}

TEST_F(UpgradeTest, AnythingWrongLeavesTheInstalledFiles) {
    const QByteArray sound = "RIFF sound";
    TTestSigningKey otherKey;
    struct Case {
        const char* name;
        std::function<void(UpgradeTest&)> prepare;
        TUpgradeResult result;
        // The link cases add their link to this list, since the link must still be there
        // afterwards.
        QStringList entries = {"Data", "Lumetra"}; // of the program folder afterwards
    } cases[] = {
        {"a replacement fails mid-way",
         [](UpgradeTest& t) {
             // A folder with content where the second file is written first: it cannot be replaced.
             t.StageRelease("3.2", {{"Lumetra", "new program", true}, {"Data/a.so", "new library"}});
             // Whichever file the updater reaches first, ExpectUntouched then requires the old
             // program bytes, so a program already replaced must be put back.
             WriteFile(t.folder + "Data/a.so.upgrade-new/x", "in the way");
             t.WriteList({t.folder + "Lumetra", t.folder + "Data/a.so"});
         },
         TUpgradeResult::Failed},
        {"a staged file was changed",
         [](UpgradeTest& t) {
             t.StageRelease("3.2", {{"Lumetra", "new program", true}});
             // Overwriting the staged program after the manifest was signed makes its bytes differ
             // from the ones the manifest names.
             t.Stage("Lumetra", "evil program");
             t.WriteList({t.folder + "Lumetra"});
         },
         TUpgradeResult::Unverified},
        {"a staged file is missing",
         [](UpgradeTest& t) {
             t.StageRelease("3.2", {{"Lumetra", "new program", true}, {"Data/a.so", "new library"}});
             QFile::remove(UpdateHandover::StagedFilesFolder(t.folder) + "Data/a.so");
             t.WriteList({t.folder + "Lumetra", t.folder + "Data/a.so"});
         },
         TUpgradeResult::Unverified},
        {"no manifest",
         [](UpgradeTest& t) {
             t.Stage("Lumetra", "new program");
             t.WriteList({t.folder + "Lumetra"});
         },
         TUpgradeResult::Unverified},
        {"a manifest signed by another key",
         [&otherKey](UpgradeTest& t) {
             t.StageRelease("3.2", {{"Lumetra", "new program", true}}, &otherKey);
             t.WriteList({t.folder + "Lumetra"});
         },
         TUpgradeResult::Unverified},
        {"the signed sound file listed as the program",
         [&sound](UpgradeTest& t) {
             // The staged bytes match a signed entry, but one signed as Complete.wav, not as the
             // program the list names.
             t.StageRelease("3.2", {{"Complete.wav", sound}});
             t.Stage("Lumetra", sound);
             t.WriteList({t.folder + "Lumetra"});
         },
         TUpgradeResult::Refused},
        {"a list leaving out a file of the manifest",
         [](UpgradeTest& t) {
             t.StageRelease("3.2", {{"Lumetra", "new program", true}, {"Data/a.so", "new library"}});
             t.WriteList({t.folder + "Lumetra"});
         },
         TUpgradeResult::Refused},
        {"a rollback to an older signed version",
         [](UpgradeTest& t) {
             // 3.0 is older than the installed 3.1, so the update must not go back to it.
             t.StageRelease("3.0", {{"Lumetra", "older program", true}});
             t.WriteList({t.folder + "Lumetra"});
         },
         TUpgradeResult::NotNewer},
        {"the installed version again",
         [](UpgradeTest& t) {
             // This case treats 3.10 as the installed 3.1 again, so the expected NotNewer rules
             // out comparing the parts as whole numbers, where 10 would exceed 1.
             t.StageRelease("3.10", {{"Lumetra", "same program", true}});
             t.WriteList({t.folder + "Lumetra"});
         },
         TUpgradeResult::NotNewer},
        {"a path outside the program folder",
         [](UpgradeTest& t) {
             t.StageRelease("3.2", {{"Lumetra", "new program", true}});
             // The ../ climbs from the program folder into the outside folder, which must stay
             // empty.
             t.WriteList({t.folder + "Lumetra", t.folder + "../outside/x"});
         },
         TUpgradeResult::Refused},
        {"a folder inside the program folder that links outside",
         [](UpgradeTest& t) {
             // Example is a link to the outside folder, so writing Example/01.png would put a file
             // outside.
             ASSERT_TRUE(QFile::link(t.dir.path() + "/outside", t.folder + "Example"));
             t.StageRelease("3.2", {{"Example/01.png", "picture"}});
             t.WriteList({t.folder + "Example/01.png"});
         },
         TUpgradeResult::Refused,
         {"Data", "Example", "Lumetra"}},
        {"a file inside the program folder that links outside",
         [](UpgradeTest& t) {
             WriteFile(t.dir.path() + "/victim", "victim");
             ASSERT_TRUE(QFile::link(t.dir.path() + "/victim", t.folder + "Help.html"));
             t.StageRelease("3.2", {{"Help.html", "help"}});
             t.WriteList({t.folder + "Help.html"});
         },
         TUpgradeResult::Refused,
         {"Data", "Help.html", "Lumetra"}},
    };
    // Every case starts from a fresh folder. Whatever went wrong, the old files stay, the program
    // is still started once, and the result has a message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.prepare(*this);

        EXPECT_EQ(Run(), c.result);

        ExpectUntouched(c.entries);
        EXPECT_EQ(started, QStringList{folder + "Lumetra"});
        EXPECT_FALSE(Upgrade::ResultMessage(c.result).isEmpty());
    }
    // The victim was made by the last case, which no later Fresh wipes, and its content must be
    // unchanged.
    EXPECT_EQ(ReadFile(dir.path() + "/victim"), "victim");
}

TEST_F(UpgradeTest, WaitsForTheProgramAndGivesUp) {
    StageRelease("3.2", {{"Lumetra", "new program", true}});
    WriteList({folder + "Lumetra"});
    int polls = 0;
    // ProgramRunning answers true twice and then false, so the updater polls three times, 1 ms
    // apart, before replacing the files.
    hooks.ProgramRunning = [&polls](const QString&) { return ++polls < 3; };
    hooks.PollMs = 1;
    EXPECT_EQ(Run(), TUpgradeResult::Replaced);
    EXPECT_EQ(polls, 3);

    StageRelease("3.3", {{"Lumetra", "newer program", true}});
    WriteList({folder + "Lumetra"});
    started.clear();
    // With the program always running and no wait allowed, the updater gives up. The files stay as
    // the first run left them, the hand-over is kept and nothing is started.
    hooks.ProgramRunning = [](const QString&) { return true; };
    hooks.WaitMs = 0;
    EXPECT_EQ(Run(), TUpgradeResult::StillRunning);
    EXPECT_EQ(ReadFile(folder + "Lumetra"), "new program");
    EXPECT_TRUE(QFileInfo::exists(folder + "Update.dat")); // kept for another try
    EXPECT_TRUE(started.isEmpty());
}

TEST(UpgradePayload, TheSetupFileCarriesTheUpdaterBesideTheProgram) {
    QStringList names;
    for (const TPayloadEntry& entry : BuiltPayload().Index().Entries) {
        names << entry.Name;
    }
    // The first five entries, in packed order, must be exactly these, with the updater fourth.
    EXPECT_EQ(names.mid(0, 5), QStringList({"Help.html", "Lumetra", "Complete.wav", "Upgrade", "unin00000"}));
    const TPayloadEntry* updater = BuiltPayload().Find("Upgrade");
    ASSERT_NE(updater, nullptr);
    // The updater entry must be marked executable so that it can run once installed.
    EXPECT_TRUE(updater->Executable);
}

// The headless renderer and its cluster submit script are installed beside the program, runnable.
TEST(SetupPayload, CarriesTheHeadlessProgramsRunnable) {
    // Each headless program must be in the payload and marked executable.
    for (const char* name : {"lumetra-render", "lumetra-submit"}) {
        SCOPED_TRACE(name);
        const TPayloadEntry* entry = BuiltPayload().Find(QLatin1String(name));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->Executable);
    }
}
