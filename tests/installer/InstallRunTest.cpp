// Full installations through the wizard from the built setup program's payload into a temporary
// home: the files, "Uninstall.txt", the launchers, the uninstall entry, reinstalling, and the
// recovery from folders and files that cannot be written.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "InstallerFixtures.h"
#include "ProductSettings.h"
#include "PromptRecorder.h"
#include "RegistryFile.h"
#include "SetupWizard.h"
#include "UninstallList.h"
#include "WizardLogic.h"

namespace {

// Lists in order the lines Uninstall.txt must hold: a title, each payload file, the list itself,
// and the desktop launcher when a desktop folder is given. Then come <DIR> lines for created
// subfolders, children before their parent, and <SDIR> for the install folder. Menu launchers and
// a final <SDIR> follow only when a menu folder is given. An empty argument means those launchers
// were not written.
QStringList ExpectedLines(const QString& folder, const QString& desktop, const QString& menuFolder) {
    QStringList lines{"Norvane Lumetra Uninstall"};
    for (const TPayloadEntry& entry : BuiltPayload().Index().Entries) {
        lines << folder + entry.Name;
    }
    lines << folder + "Uninstall.txt";
    if (!desktop.isEmpty()) {
        lines << desktop + "/Norvane Lumetra.desktop";
    }
    for (const char* sub :
         {"Example/Animated", "Example/Business", "Example/Cute", "Example/Digital", "Example/Feature",
          "Example/Festival", "Example/Icon", "Example/Life", "Example/Love", "Example/Protection", "Example",
          "Data", "OutputVideo", "OutputPicture"}) {
        lines << "<DIR>" + folder + sub;
    }
    lines << "<SDIR>" + folder;
    if (!menuFolder.isEmpty()) {
        for (const char* name : {"Norvane Lumetra", "Help", "Uninstall", "Norvane Lumetra on the web"}) {
            if (QLatin1String(name).endsWith(QLatin1String("web")) && ProductSettings::HomePage().isEmpty()) {
                continue; // a build without the maker's web site
            }
            lines << menuFolder + name + ".desktop";
        }
        lines << "<SDIR>" + menuFolder;
    }
    return lines;
}

// Runs the launcher validator found on PATH and fails with its output when it exits nonzero; a
// missing tool fails the test outright.
void ExpectValidLauncher(const QString& path) {
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is missing (scripts/setup installs it)";
    QProcess process;
    process.start(validator, {path});
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitCode(), 0) << path.toStdString() << "\n" << process.readAll().toStdString();
}

// One message: the run's error text, then the file that could not be written.
void ExpectInstallationError(const TPromptRecorder& prompts, const QString& failingPath) {
    // Exactly one message is allowed, so a run that shows any extra prompt also fails here.
    ASSERT_EQ(prompts.Messages.size(), 1) << prompts.Messages.join("\n---\n").toStdString();
    const QString& message = prompts.Messages[0];
    EXPECT_TRUE(message.startsWith(InstallMessages::InstallationError() + "\n\n")) << message.toStdString();
    EXPECT_TRUE(message.contains(failingPath)) << message.toStdString();
}

TEST(InstallRun, WritesThePayloadLaunchersListAndEntry) {
    TTestHome home;
    TSetup setup(home);
    // Install drives the wizard through the installation; ending on the finished page shows that
    // it succeeded.
    setup.Install(home.Path("apps"));
    ASSERT_EQ(setup.Wizard.CurrentPage(), FinishedPage);
    const QString folder = home.Path("apps/Norvane Lumetra/");
    const QString menuFolder = home.Places.Applications + "/Norvane Soft/Norvane Lumetra/";

    for (const TPayloadEntry& entry : BuiltPayload().Index().Entries) {
        const QByteArray written = ReadFile(folder + entry.Name);
        EXPECT_EQ(written, *BuiltPayload().Read(entry)) << entry.Name.toStdString();
        const QString source = QStringLiteral(LUMETRA_PROGRAM_DIR "/") + entry.Name;
        // Files that are not executable must also match their source bytes when the source exists;
        // executables are compared only with the payload.
        if (!entry.Executable && QFile::exists(source)) { // programs travel stripped
            EXPECT_EQ(written, ReadFile(source)) << entry.Name.toStdString();
        }
        EXPECT_EQ(QFileInfo(folder + entry.Name).isExecutable(), entry.Executable)
            << entry.Name.toStdString();
    }
    // A fresh installation leaves Setup.ini holding only the section header.
    EXPECT_EQ(ReadFile(folder + "Setup.ini"), "[Setup]\n");
    EXPECT_TRUE(QFileInfo(folder + "Example/User").isDir());
    EXPECT_TRUE(QFileInfo(folder + "OutputVideo").isDir());

    const QStringList expected = ExpectedLines(folder, home.Places.Desktop, menuFolder);
    // The list uses CRLF line endings, including one after the last line.
    EXPECT_EQ(ReadFile(folder + "Uninstall.txt"), expected.join("\r\n").toUtf8() + "\r\n");

    for (const QString& line : expected) {
        if (line.endsWith(".desktop")) {
            ExpectValidLauncher(line);
        }
    }
    const QByteArray desktopLauncher = ReadFile(home.Places.Desktop + "/Norvane Lumetra.desktop");
    EXPECT_TRUE(desktopLauncher.contains("\nName=Norvane Lumetra\n")) << desktopLauncher.toStdString();
    EXPECT_TRUE(
        desktopLauncher.contains(("Exec=\"" + folder + "Lumetra\"\nPath=" + folder.chopped(1)).toUtf8()));

    const TRegistryFile registry(TRegistryFile::PathIn(home.Places.Config));
    const QString key = UninstallEntry::Key;
    EXPECT_EQ(registry.ReadValue(key, "DisplayName"), "Norvane Lumetra");
    // The uninstall command is the quoted path of the uninstaller inside the install folder,
    // quoted because the path contains spaces.
    EXPECT_EQ(registry.ReadValue(key, "UninstallString"), "\"" + folder + "unin00000\"");
    EXPECT_EQ(registry.ReadValue(key, "DisplayIcon"), folder + "Lumetra");
    EXPECT_EQ(registry.ReadValue(key, "InstallLocation"), folder);
    EXPECT_EQ(registry.ReadValue(key, "URLInfoAbout"), ProductSettings::HomePage());

    TPromptRecorder prompts;
    Click(setup.Wizard.NextButton); // "Finish" with "Launch Norvane Lumetra" checked
    // Finishing launches exactly once, passing the program path followed by the install folder.
    EXPECT_EQ(setup.Launched, QStringList({folder + "Lumetra", folder}));
    EXPECT_TRUE(setup.Wizard.ExitRequested());
    EXPECT_TRUE(prompts.Messages.isEmpty());
}

TEST(InstallRun, WithoutLaunchersOnlyTheFolderLinesAreListed) {
    TTestHome home;
    TSetup setup(home);
    // With both launcher options off, neither the menu folder nor the desktop launcher may appear.
    setup.Install(home.Path("apps/"), false, false);
    ASSERT_EQ(setup.Wizard.CurrentPage(), FinishedPage);
    const QString folder = home.Path("apps/Norvane Lumetra/");
    // A trailing slash on the destination gives the same install folder as none.
    EXPECT_EQ(*UninstallList::Load(folder + "Uninstall.txt"), ExpectedLines(folder, {}, {}));
    EXPECT_FALSE(QFileInfo::exists(home.Places.Applications + "/Norvane Soft"));
    EXPECT_FALSE(QFileInfo::exists(home.Places.Desktop + "/Norvane Lumetra.desktop"));

    TPromptRecorder prompts;
    // With CheckBox3 cleared, the later click on Next must launch nothing.
    setup.Wizard.CheckBox3->setChecked(false);
    EXPECT_TRUE(setup.Wizard.close()); // the finished page closes without asking
    EXPECT_TRUE(prompts.Messages.isEmpty());
    Click(setup.Wizard.NextButton);
    EXPECT_TRUE(setup.Launched.isEmpty());
}

TEST(InstallRun, ReinstallingResetsTheSettingsAndReplacesTheDesktopLauncher) {
    TTestHome home;
    const QString folder = home.Path("apps/Norvane Lumetra/");
    const QString launcher = home.Places.Desktop + "/Norvane Lumetra.desktop";
    // A temporary TSetup completes a first installation before its files are altered.
    TSetup(home).Install(home.Path("apps"));
    // Changed settings and an invalid launcher must both be replaced by the second run.
    WriteFile(folder + "Setup.ini", "[Setup]\nSound=0\nThreadMode=5\n");
    WriteFile(launcher, "stale");
    TSetup again(home);
    again.Install(home.Path("apps"));
    ASSERT_EQ(again.Wizard.CurrentPage(), FinishedPage);
    EXPECT_EQ(ReadFile(folder + "Setup.ini"), "[Setup]\n");
    ExpectValidLauncher(launcher);
    // No temporary launcher file may be left behind after the replacement.
    EXPECT_FALSE(QFileInfo::exists(home.Places.Desktop + "/Norvane Lumetra.new.desktop"));
}

TEST(InstallRun, AFolderThatCannotBeMadeBringsBackTheDestinationPage) {
    // Runs once as an ordinary user and once as an administrator.
    for (const bool administrator : {false, true}) {
        TTestHome home(administrator);
        WriteFile(home.Path("plain-file"), "not a folder");
        TPromptRecorder prompts;
        TSetup setup(home);
        // The destination lies under a plain file, so the folder cannot be created.
        setup.Install(home.Path("plain-file/apps"));
        EXPECT_EQ(setup.Wizard.CurrentPage(), DestinationPage);
        EXPECT_EQ(prompts.Messages, QStringList{InstallMessages::CreateFolderFailed()});
        EXPECT_EQ(prompts.Captions, QStringList{"Tips"});
        // After the failure an ordinary user is offered the Documents folder, while an
        // administrator keeps the typed path.
        EXPECT_EQ(setup.Wizard.Edit1->text(),
                  administrator ? home.Path("plain-file/apps") : home.Places.Documents + "/Norvane Lumetra");
    }
}

TEST(InstallRun, AMenuFolderLeavingTheApplicationMenuIsRefused) {
    TTestHome home;
    TPromptRecorder prompts;
    TSetup setup(home);
    // A relative menu path that climbs out of the applications folder.
    setup.Wizard.Edit2->setText("../../escape");
    setup.Install(home.Path("apps"));
    // The refused menu folder is reported but does not stop the installation.
    EXPECT_EQ(setup.Wizard.CurrentPage(), FinishedPage);
    EXPECT_EQ(prompts.Messages, QStringList{InstallMessages::MenuFolderFailed()});
    EXPECT_FALSE(QFileInfo::exists(home.Path("home/.local/escape")));
    const QString folder = home.Path("apps/Norvane Lumetra/");
    // The list ends with the install folder, so no menu folder was recorded.
    EXPECT_EQ(UninstallList::Load(folder + "Uninstall.txt")->last(), "<SDIR>" + folder);
}

// A folder in the place of the program: writing it fails as it does for a running program.
void BlockProgramFile(const QString& folder) {
    // A file inside the program's path turns that path into a non-empty folder, so the program
    // file cannot be written there.
    WriteFile(folder + "Lumetra/blocker", "x");
}

// Covers three runs. An ordinary user is sent back to the destination page and offered the
// Documents folder. An administrator falls back to the Documents folder without a prompt. When the
// fallback is blocked too, the error names the fallback path and no further fallback is tried.
TEST(InstallRun, AFileThatCannotBeWrittenMovesToTheDocumentsFolderOnce) {
    {
        TTestHome home(false);
        BlockProgramFile(home.Path("apps/Norvane Lumetra/"));
        TPromptRecorder prompts;
        TSetup setup(home);
        setup.Install(home.Path("apps"));
        EXPECT_EQ(setup.Wizard.CurrentPage(), DestinationPage);
        ExpectInstallationError(prompts, home.Path("apps/Norvane Lumetra/Lumetra"));
        EXPECT_EQ(setup.Wizard.Edit1->text(), home.Places.Documents + "/Norvane Lumetra");
    }
    {
        TTestHome home(true);
        BlockProgramFile(home.Path("apps/Norvane Lumetra/"));
        TPromptRecorder prompts;
        TSetup setup(home);
        setup.Install(home.Path("apps"));
        EXPECT_EQ(setup.Wizard.CurrentPage(), FinishedPage);
        EXPECT_TRUE(prompts.Messages.isEmpty());
        // The product folder name is appended to the offered Documents path, which is why the name
        // appears twice.
        const QString fallback = home.Places.Documents + "/Norvane Lumetra/Norvane Lumetra/";
        EXPECT_EQ(setup.Wizard.LastRun()->Folder(), fallback);
        EXPECT_TRUE(QFileInfo(fallback + "Uninstall.txt").isFile());
        EXPECT_EQ(setup.Wizard.Edit1->text(), home.Places.Documents + "/Norvane Lumetra");
    }
    {
        TTestHome home(true);
        BlockProgramFile(home.Path("apps/Norvane Lumetra/"));
        BlockProgramFile(home.Places.Documents + "/Norvane Lumetra/Norvane Lumetra/");
        TPromptRecorder prompts;
        TSetup setup(home);
        setup.Install(home.Path("apps"));
        EXPECT_EQ(setup.Wizard.CurrentPage(), DestinationPage);
        ExpectInstallationError(prompts, home.Places.Documents + "/Norvane Lumetra/Norvane Lumetra/Lumetra");
    }
}

TEST(InstallRun, ALinkPlantedInTheFolderCannotRedirectWrites) {
    TTestHome home;
    const QString folder = home.Path("apps/Norvane Lumetra/");
    QDir().mkpath(folder);
    QDir().mkpath(home.Path("elsewhere"));
    for (const char* planted : {"Data", "Example"}) {
        // Links named Data and Example inside the install folder point outside it.
        ASSERT_TRUE(QFile::link(home.Path("elsewhere"), folder + planted));
    }
    TPromptRecorder prompts;
    TSetup setup(home);
    setup.Install(home.Path("apps"));
    EXPECT_EQ(setup.Wizard.CurrentPage(), DestinationPage);
    // The reported path is the install folder itself.
    ExpectInstallationError(prompts, folder);
    // Nothing was written through the links.
    EXPECT_TRUE(QDir(home.Path("elsewhere")).isEmpty());
}

TEST(InstallRun, MissingLibrariesStopBeforeAnythingIsWritten) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("stub"), "stub");
    // The first library is expected to exist; the second never does, so its package must be named
    // in the message.
    WriteFile(dir.filePath("libraries.txt"), "libc.so.6 libc6\nlibnot-there-at-all.so.9 libnotthere9\n");
    WriteFile(dir.filePath("Lumetra"), "program");
    // Packs a small setup program whose payload lists the required libraries, using the packer
    // built alongside the tests.
    ASSERT_EQ(
        QProcess::execute(QStringLiteral(LUMETRA_PACKER),
                          {"--stub", dir.filePath("stub"), "--out", dir.filePath("setup"), "--libraries",
                           dir.filePath("libraries.txt"), "--file", "Lumetra=" + dir.filePath("Lumetra")}),
        0);
    QString error;
    const auto payload = TPayload::Open(dir.filePath("setup"), error);
    ASSERT_TRUE(payload) << error.toStdString();

    TTestHome home;
    TPromptRecorder prompts;
    TSetup setup(home, *payload);
    setup.Install(home.Path("apps"));
    // The run stops on the ready page before creating even the destination folder.
    EXPECT_EQ(setup.Wizard.CurrentPage(), ReadyPage);
    ASSERT_EQ(prompts.Messages.size(), 1);
    EXPECT_TRUE(prompts.Messages[0].endsWith("apt install libnotthere9"))
        << prompts.Messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.Path("apps")));
}

TEST(InstallRun, CancellingWhileInstallingLetsTheRunFinishFirst) {
    TTestHome home;
    TPromptRecorder prompts;
    TSetup setup(home);
    // A 1 ms pause per file keeps the run going long enough for the cancel click to arrive during
    // it.
    setup.Wizard.SetFilePause(std::chrono::milliseconds(1));
    // The zero-delay timer fires once Install is running the event loop, so Cancel is clicked
    // while files are being written.
    QTimer::singleShot(0, setup.Wizard.CancelButton, [&] { Click(setup.Wizard.CancelButton); });
    setup.Install(home.Path("apps"));
    // A single prompt is shown; the run still completes on the finished page, and the wizard then
    // asks to exit.
    EXPECT_EQ(prompts.Captions, QStringList{"Tips"});
    EXPECT_EQ(setup.Wizard.CurrentPage(), FinishedPage);
    EXPECT_TRUE(setup.Wizard.ExitRequested());
    EXPECT_TRUE(QFileInfo(home.Path("apps/Norvane Lumetra/Uninstall.txt")).isFile());
}

TEST(InstallRun, AnAdministratorWritesTheMenuAndTheEntryForEveryUser) {
    TTestHome home(true);
    TSetup setup(home);
    setup.Install(home.Path("opt/Norvane Soft"));
    ASSERT_EQ(setup.Wizard.CurrentPage(), FinishedPage);
    const QString folder = home.Path("opt/Norvane Soft/Norvane Lumetra/");
    // An administrator's menu folder goes under the system applications folder and its entry under
    // etc/xdg, both inside the test home; the user's folders must stay empty.
    const QString menuFolder = home.Path("usr/local/share/applications/Norvane Soft/Norvane Lumetra/");
    ExpectValidLauncher(menuFolder + "Norvane Lumetra.desktop");
    EXPECT_EQ(UninstallList::Load(folder + "Uninstall.txt")->last(), "<SDIR>" + menuFolder);
    EXPECT_EQ(TRegistryFile(TRegistryFile::PathIn(home.Path("etc/xdg")))
                  .ReadValue(UninstallEntry::Key, "InstallLocation"),
              folder);
    EXPECT_TRUE(QDir(home.Path("home/.local/share/applications")).isEmpty());
    EXPECT_TRUE(QDir(home.Path("home/.config")).isEmpty());
}

// While it lives, writing more than `bytes` into one file fails ("File too large") as it does on
// a full disk; the signal that would end the process meanwhile is ignored.
class TFileSizeLimit {
public:
    // Lowers only the soft limit, never above the hard limit, and ignores SIGXFSZ so that an
    // oversized write returns EFBIG instead of ending the process.
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = std::min(bytes, previous_.rlim_max);
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~TFileSizeLimit() {
        // Restoring in the destructor keeps the limit from reaching later code even when an
        // expectation fails.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

// Every file under `folder` with its bytes (a link by its target's name).
QMap<QString, QByteArray> Tree(const QString& folder) {
    // Maps each path to its bytes, "<dir>" for folders and the target for links, including hidden
    // entries, so two snapshots of a whole tree can be compared.
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        tree[info.filePath()] = info.isSymLink() ? info.symLinkTarget().toUtf8()
                                : info.isDir()   ? QByteArray("<dir>")
                                                 : ReadFile(info.filePath());
    }
    return tree;
}

TEST(InstallRun, AFullDiskFailsTheRunAndLeavesTheEarlierInstallationWhole) {
    constexpr rlim_t Limit = 64 * 1024;
    QByteArray otherKeys;
    // Adds keys until the text exceeds Limit, so rewriting the registry file under the limit must
    // fail.
    for (int key = 0; qsizetype(otherKeys.size()) <= qsizetype(Limit); ++key) {
        otherKeys += "[Software\\Other\\" + QByteArray::number(key) + "]\nValue=kept\n";
    }
    const struct {
        const char* name;
        QByteArray bigFile;  // a payload file larger than the space left, or none
        QByteArray registry; // what the registry file holds before the first installation
        const char* failing;
    } cases[] = {
        {"a payload file", QByteArray(3 * Limit, 'b'), {}, "Norvane Lumetra/Big"},
        {"the registry file", {}, otherKeys, "Registry.ini"},
    };
    for (const auto& c : cases) {
        TTestHome home;
        QList<QPair<QString, QByteArray>> files{{"Small", "small file"}};
        if (!c.bigFile.isEmpty()) {
            files.append({"Big", c.bigFile});
        }
        const auto payload = PackedPayload(home.Path("setup"), files);
        ASSERT_TRUE(payload) << c.name;
        if (!c.registry.isEmpty()) {
            WriteFile(TRegistryFile::PathIn(home.Places.Config), c.registry);
        }
        // The first installation runs without a limit, and its result is taken as a snapshot.
        TSetup(home, *payload).Install(home.Path("apps"));
        const QMap<QString, QByteArray> installed = Tree(home.Dir.path());
        ASSERT_TRUE(installed.contains(home.Path("apps/Norvane Lumetra/Uninstall.txt"))) << c.name;

        TPromptRecorder prompts;
        TSetup again(home, *payload);
        {
            // The limit covers only the second installation and is lifted when the block ends.
            TFileSizeLimit full(Limit);
            again.Install(home.Path("apps"));
        }
        EXPECT_EQ(again.Wizard.CurrentPage(), DestinationPage) << c.name;
        // The failing names are path tails; the check only needs them to appear inside the full
        // path in the message.
        ExpectInstallationError(prompts, QString::fromUtf8(c.failing));
        // The message must end with the system text for EFBIG, which the size limit produces.
        EXPECT_TRUE(prompts.Messages.value(0).endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << c.name;
        // The whole temporary home must match the snapshot, so the failed run neither half-wrote
        // nor removed any file.
        EXPECT_EQ(Tree(home.Dir.path()), installed)
            << c.name << ": every file as it was, nothing half-written";
    }
}

} // namespace
