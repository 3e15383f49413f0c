// The uninstaller after a real installation: what it removes, what it keeps, and lists that name
// anything outside the installation and launcher folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "InstallerFixtures.h"
#include "PromptRecorder.h"
#include "RegistryFile.h"
#include "UninstallList.h"
#include "Uninstaller.h"

namespace {

struct TInstalled {
    TInstalled() {
        TSetup setup(Home);
        setup.Install(Home.Path("apps"));
        EXPECT_EQ(setup.Wizard.CurrentPage(), FinishedPage);
        WriteFile(Home.Path("outside.txt"), "not ours");
    }
    void AppendLine(const QString& line) {
        QFile list(Folder + "Uninstall.txt");
        ASSERT_TRUE(list.open(QIODevice::Append));
        list.write(line.toUtf8() + "\r\n");
    }

    TTestHome Home;
    const QString Folder = Home.Path("apps/Norvane Lumetra/");
    const QString MenuFolder = Home.Places.Applications + "/Norvane Soft/Norvane Lumetra";
};

TEST(Uninstaller, RemovesWhatWasListedAndKeepsTheUsersFiles) {
    TInstalled installed;
    const QString& folder = installed.Folder;
    WriteFile(folder + "Example/User/mine.png", "my picture");
    WriteFile(folder + "OutputVideo/clip_(new).mp4", "my video");
    // A listed file replaced by a link: the link goes, what it points to stays.
    QFile::remove(folder + "Help.html");
    QFile::link(installed.Home.Path("outside.txt"), folder + "Help.html");

    TPromptRecorder prompts;
    prompts.Answer = true;
    EXPECT_EQ(Uninstaller::Run(folder, installed.Home.Places), 0);

    EXPECT_EQ(prompts.Messages.first(), Uninstaller::ConfirmQuestion());
    QStringList left;
    QDirIterator it(installed.Home.Path("apps"), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) { // "." is the installation folder, kept because it is not empty
        left << QDir(folder).relativeFilePath(it.next());
    }
    left.sort();
    EXPECT_EQ(left, QStringList({".", "Example", "Example/User", "Example/User/mine.png", "OutputVideo",
                                 "OutputVideo/clip_(new).mp4"}));
    EXPECT_FALSE(QFileInfo::exists(installed.MenuFolder));
    EXPECT_FALSE(QFileInfo::exists(installed.Home.Places.Desktop + "/Norvane Lumetra.desktop"));
    EXPECT_EQ(ReadFile(installed.Home.Path("outside.txt")), "not ours");
    EXPECT_TRUE(TRegistryFile(TRegistryFile::PathIn(installed.Home.Places.Config))
                    .ReadValue(UninstallEntry::Key, "DisplayName")
                    .isNull());
    const QString report = prompts.Messages.last();
    EXPECT_TRUE(report.contains(folder + "Example\n") && report.contains(folder + "OutputVideo"))
        << report.toStdString();
}

TEST(Uninstaller, AnsweringNoRemovesNothing) {
    TInstalled installed;
    TPromptRecorder prompts;
    prompts.Answer = false;
    EXPECT_EQ(Uninstaller::Run(installed.Folder, installed.Home.Places), 0);
    EXPECT_TRUE(QFileInfo(installed.Folder + "Lumetra").isFile());
    EXPECT_TRUE(QFileInfo(installed.MenuFolder).isDir());
}

TEST(Uninstaller, ATamperedListIsRefusedWhole) {
    const auto outsideThroughLink = [](TInstalled& installed) {
        QDir().mkpath(installed.Home.Path("elsewhere"));
        WriteFile(installed.Home.Path("elsewhere/victim"), "keep");
        QFile::link(installed.Home.Path("elsewhere"), installed.Folder + "Data/escape");
        return installed.Folder + "Data/escape/victim";
    };
    const struct {
        const char* name;
        std::function<QString(TInstalled&)> line;
    } cases[] = {
        {"absolute path outside", [](TInstalled& i) { return i.Home.Path("outside.txt"); }},
        {"climbing out with ..", [](TInstalled& i) { return i.Folder + "Data/../../../outside.txt"; }},
        {"folder outside", [](TInstalled& i) { return "<DIR>" + i.Home.Path("apps"); }},
        {"path through a link", outsideThroughLink},
        {"relative path", [](TInstalled&) { return QString("outside.txt"); }},
    };
    for (const auto& c : cases) {
        TInstalled installed;
        const QString line = c.line(installed);
        installed.AppendLine(line);
        TPromptRecorder prompts;
        prompts.Answer = true;
        EXPECT_EQ(Uninstaller::Run(installed.Folder, installed.Home.Places), 1) << c.name;
        EXPECT_TRUE(prompts.Messages.last().startsWith(Uninstaller::RefusedMessage({}))) << c.name;
        EXPECT_TRUE(QFileInfo(installed.Folder + "Lumetra").isFile()) << c.name;
        EXPECT_EQ(ReadFile(installed.Home.Path("outside.txt")), "not ours") << c.name;
        EXPECT_TRUE(!QFileInfo::exists(installed.Home.Path("elsewhere")) ||
                    QFileInfo(installed.Home.Path("elsewhere/victim")).isFile())
            << c.name;
    }
}

} // namespace
