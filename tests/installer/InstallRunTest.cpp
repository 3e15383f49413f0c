// Full installations through the wizard from the built setup program's payload into a temporary
// home: the files, "Uninstall.txt", the launchers, the uninstall entry, reinstalling, and the
// recovery from folders and files that cannot be written.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "InstallerFixtures.h"
#include "PromptRecorder.h"
#include "RegistryFile.h"
#include "SetupWizard.h"
#include "UninstallList.h"
#include "WizardLogic.h"

namespace {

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
            lines << menuFolder + name + ".desktop";
        }
        lines << "<SDIR>" + menuFolder;
    }
    return lines;
}

void ExpectValidLauncher(const QString& path) {
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is missing (scripts/setup installs it)";
    QProcess process;
    process.start(validator, {path});
    ASSERT_TRUE(process.waitForFinished());
    EXPECT_EQ(process.exitCode(), 0) << path.toStdString() << "\n" << process.readAll().toStdString();
}

TEST(InstallRun, WritesThePayloadLaunchersListAndEntry) {
    TTestHome home;
    TSetup setup(home);
    setup.Install(home.Path("apps"));
    ASSERT_EQ(setup.Wizard.CurrentPage(), FinishedPage);
    const QString folder = home.Path("apps/Norvane Lumetra/");
    const QString menuFolder = home.Places.Applications + "/Norvane Soft/Norvane Lumetra/";

    for (const TPayloadEntry& entry : BuiltPayload().Index().Entries) {
        const QByteArray written = ReadFile(folder + entry.Name);
        EXPECT_EQ(written, *BuiltPayload().Read(entry)) << entry.Name.toStdString();
        const QString source = QStringLiteral(LUMETRA_PROGRAM_DIR "/") + entry.Name;
        if (!entry.Executable && QFile::exists(source)) { // programs travel stripped
            EXPECT_EQ(written, ReadFile(source)) << entry.Name.toStdString();
        }
        EXPECT_EQ(QFileInfo(folder + entry.Name).isExecutable(), entry.Executable)
            << entry.Name.toStdString();
    }
    EXPECT_EQ(ReadFile(folder + "Setup.ini"), "[Setup]\n");
    EXPECT_TRUE(QFileInfo(folder + "Example/User").isDir());
    EXPECT_TRUE(QFileInfo(folder + "OutputVideo").isDir());

    const QStringList expected = ExpectedLines(folder, home.Places.Desktop, menuFolder);
    EXPECT_EQ(ReadFile(folder + "Uninstall.txt"), expected.join("\r\n").toUtf8() + "\r\n");

    for (const QString& line : expected) {
        if (line.endsWith(".desktop")) {
            ExpectValidLauncher(line);
        }
    }
    EXPECT_TRUE(ReadFile(home.Places.Desktop + "/Norvane Lumetra.desktop")
                    .contains(("Exec=\"" + folder + "Lumetra\"\nPath=" + folder.chopped(1)).toUtf8()));

    const TRegistryFile registry(TRegistryFile::PathIn(home.Places.Config));
    const QString key = UninstallEntry::Key;
    EXPECT_EQ(registry.ReadValue(key, "DisplayName"), "Norvane Lumetra");
    EXPECT_EQ(registry.ReadValue(key, "UninstallString"), "\"" + folder + "unin00000\"");
    EXPECT_EQ(registry.ReadValue(key, "DisplayIcon"), folder + "Lumetra");
    EXPECT_EQ(registry.ReadValue(key, "InstallLocation"), folder);
    EXPECT_FALSE(registry.ReadValue(key, "URLInfoAbout").isEmpty());

    TPromptRecorder prompts;
    Click(setup.Wizard.NextButton); // "Finish" with "Launch Norvane Lumetra" checked
    EXPECT_EQ(setup.Launched, QStringList({folder + "Lumetra", folder}));
    EXPECT_TRUE(setup.Wizard.ExitRequested());
    EXPECT_TRUE(prompts.Messages.isEmpty());
}

TEST(InstallRun, WithoutLaunchersOnlyTheFolderLinesAreListed) {
    TTestHome home;
    TSetup setup(home);
    setup.Install(home.Path("apps/"), false, false);
    ASSERT_EQ(setup.Wizard.CurrentPage(), FinishedPage);
    const QString folder = home.Path("apps/Norvane Lumetra/");
    EXPECT_EQ(*UninstallList::Load(folder + "Uninstall.txt"), ExpectedLines(folder, {}, {}));
    EXPECT_FALSE(QFileInfo::exists(home.Places.Applications + "/Norvane Soft"));
    EXPECT_FALSE(QFileInfo::exists(home.Places.Desktop + "/Norvane Lumetra.desktop"));

    TPromptRecorder prompts;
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
    TSetup(home).Install(home.Path("apps"));
    WriteFile(folder + "Setup.ini", "[Setup]\nSound=0\nThreadMode=5\n");
    WriteFile(launcher, "stale");
    TSetup again(home);
    again.Install(home.Path("apps"));
    ASSERT_EQ(again.Wizard.CurrentPage(), FinishedPage);
    EXPECT_EQ(ReadFile(folder + "Setup.ini"), "[Setup]\n");
    ExpectValidLauncher(launcher);
    EXPECT_FALSE(QFileInfo::exists(home.Places.Desktop + "/Norvane Lumetra.new.desktop"));
}

TEST(InstallRun, AFolderThatCannotBeMadeBringsBackTheDestinationPage) {
    for (const bool administrator : {false, true}) {
        TTestHome home(administrator);
        WriteFile(home.Path("plain-file"), "not a folder");
        TPromptRecorder prompts;
        TSetup setup(home);
        setup.Install(home.Path("plain-file/apps"));
        EXPECT_EQ(setup.Wizard.CurrentPage(), DestinationPage);
        EXPECT_EQ(prompts.Messages, QStringList{InstallMessages::CreateFolderFailed()});
        EXPECT_EQ(prompts.Captions, QStringList{"Tips"});
        EXPECT_EQ(setup.Wizard.Edit1->text(),
                  administrator ? home.Path("plain-file/apps") : home.Places.Documents + "/Norvane Lumetra");
    }
}

TEST(InstallRun, AMenuFolderLeavingTheApplicationMenuIsRefused) {
    TTestHome home;
    TPromptRecorder prompts;
    TSetup setup(home);
    setup.Wizard.Edit2->setText("../../escape");
    setup.Install(home.Path("apps"));
    EXPECT_EQ(setup.Wizard.CurrentPage(), FinishedPage);
    EXPECT_EQ(prompts.Messages, QStringList{InstallMessages::MenuFolderFailed()});
    EXPECT_FALSE(QFileInfo::exists(home.Path("home/.local/escape")));
    const QString folder = home.Path("apps/Norvane Lumetra/");
    EXPECT_EQ(UninstallList::Load(folder + "Uninstall.txt")->last(), "<SDIR>" + folder);
}

// A folder in the place of the program: writing it fails as it does for a running program.
void BlockProgramFile(const QString& folder) {
    WriteFile(folder + "Lumetra/blocker", "x");
}

TEST(InstallRun, AFileThatCannotBeWrittenMovesToTheDocumentsFolderOnce) {
    {
        TTestHome home(false);
        BlockProgramFile(home.Path("apps/Norvane Lumetra/"));
        TPromptRecorder prompts;
        TSetup setup(home);
        setup.Install(home.Path("apps"));
        EXPECT_EQ(setup.Wizard.CurrentPage(), DestinationPage);
        EXPECT_EQ(prompts.Messages, QStringList{InstallMessages::InstallationError()});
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
        EXPECT_EQ(prompts.Messages, QStringList{InstallMessages::InstallationError()}) << "no third attempt";
    }
}

TEST(InstallRun, ALinkPlantedInTheFolderCannotRedirectWrites) {
    TTestHome home;
    const QString folder = home.Path("apps/Norvane Lumetra/");
    QDir().mkpath(folder);
    QDir().mkpath(home.Path("elsewhere"));
    for (const char* planted : {"Data", "Example"}) {
        ASSERT_TRUE(QFile::link(home.Path("elsewhere"), folder + planted));
    }
    TPromptRecorder prompts;
    TSetup setup(home);
    setup.Install(home.Path("apps"));
    EXPECT_EQ(setup.Wizard.CurrentPage(), DestinationPage);
    EXPECT_EQ(prompts.Messages, QStringList{InstallMessages::InstallationError()});
    EXPECT_TRUE(QDir(home.Path("elsewhere")).isEmpty());
}

TEST(InstallRun, MissingLibrariesStopBeforeAnythingIsWritten) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("stub"), "stub");
    WriteFile(dir.filePath("libraries.txt"), "libc.so.6 libc6\nlibnot-there-at-all.so.9 libnotthere9\n");
    WriteFile(dir.filePath("Lumetra"), "program");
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
    setup.Wizard.SetFilePause(std::chrono::milliseconds(1));
    QTimer::singleShot(0, setup.Wizard.CancelButton, [&] { Click(setup.Wizard.CancelButton); });
    setup.Install(home.Path("apps"));
    EXPECT_EQ(prompts.Captions, QStringList{"Tips"});
    EXPECT_EQ(setup.Wizard.CurrentPage(), FinishedPage);
    EXPECT_TRUE(setup.Wizard.ExitRequested());
    EXPECT_TRUE(QFileInfo(home.Path("apps/Norvane Lumetra/Uninstall.txt")).isFile());
}

} // namespace
