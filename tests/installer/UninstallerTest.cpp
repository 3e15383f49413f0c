// The uninstaller after a real installation: what it removes, what it keeps, lists that name
// anything the installation did not write, and a user without the rights to remove it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "InstallerFixtures.h"
#include "PromptRecorder.h"
#include "RegistryFile.h"
#include "UninstallList.h"
#include "Uninstaller.h"

namespace {

// Installs the built payload into `destination` under a fresh home, checks that the wizard
// finished, then writes outside.txt as a file that must survive. Home is declared first, so it is
// built before Folder and MenuFolder, which read it. Folder ends in a slash so that paths join by
// plain concatenation.
struct TInstalled {
    explicit TInstalled(bool administrator = false, const QString& destination = "apps")
        : Home(administrator), Folder(Home.Path(destination + "/Norvane Lumetra/")),
          MenuFolder(Home.Places.Applications + "/Norvane Soft/Norvane Lumetra") {
        TSetup setup(Home);
        setup.Install(Home.Path(destination));
        EXPECT_EQ(setup.Wizard.CurrentPage(), FinishedPage);
        WriteFile(Home.Path("outside.txt"), "not ours");
    }
    // Adds one line to the installation's Uninstall.txt, ended with CR LF.
    void AppendLine(const QString& line) {
        QFile list(Folder + "Uninstall.txt");
        ASSERT_TRUE(list.open(QIODevice::Append));
        list.write(line.toUtf8() + "\r\n");
    }

    TTestHome Home;
    const QString Folder;
    const QString MenuFolder;
};

// Every path under `folder`, relative to `base`, sorted.
QStringList Left(const QString& folder, const QString& base) {
    // System and Hidden bring in links and dot files. Paths relative to `base` make lists from
    // different temporary folders comparable; the folder equal to `base` shows as ".".
    QStringList left;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        left << QDir(base).relativeFilePath(it.next());
    }
    left.sort();
    return left;
}

TEST(Uninstaller, RemovesWhatWasListedAndKeepsTheUsersFiles) {
    TInstalled installed;
    const QString& folder = installed.Folder;
    // Files the installation never wrote, inside its own folder, must be kept together with the
    // folders that hold them.
    WriteFile(folder + "Example/User/mine.png", "my picture");
    WriteFile(folder + "OutputVideo/clip_(new).mp4", "my video");
    // A listed file replaced by a link: the link goes, what it points to stays.
    QFile::remove(folder + "Help.html");
    QFile::link(folder + "Example/User/mine.png", folder + "Help.html");

    TPromptRecorder prompts;
    prompts.Answer = true;
    // A confirmed run returns 0. The first prompt must be the confirmation question and the last
    // one the report.
    EXPECT_EQ(Uninstaller::Run(folder, installed.Home.Places), 0);

    EXPECT_EQ(prompts.Messages.first(), Uninstaller::ConfirmQuestion());
    // "." is the installation folder, kept because it is not empty
    EXPECT_EQ(Left(installed.Home.Path("apps"), folder),
              QStringList({".", "Example", "Example/User", "Example/User/mine.png", "OutputVideo",
                           "OutputVideo/clip_(new).mp4"}));
    EXPECT_EQ(ReadFile(folder + "Example/User/mine.png"), "my picture");
    EXPECT_FALSE(QFileInfo::exists(installed.MenuFolder));
    EXPECT_FALSE(QFileInfo::exists(installed.Home.Places.Desktop + "/Norvane Lumetra.desktop"));
    EXPECT_EQ(ReadFile(installed.Home.Path("outside.txt")), "not ours");
    // Once the uninstall entry is removed from the registry file, its DisplayName reads as null.
    EXPECT_TRUE(TRegistryFile(TRegistryFile::PathIn(installed.Home.Places.Config))
                    .ReadValue(UninstallEntry::Key, "DisplayName")
                    .isNull());
    const QString report = prompts.Messages.last();
    EXPECT_TRUE(report.contains(folder + "Example\n") && report.contains(folder + "OutputVideo"))
        << report.toStdString();
    EXPECT_FALSE(report.contains("Example/User")) << "never listed, so never reported";
}

TEST(Uninstaller, AnUntouchedInstallationLeavesNothingBehind) {
    for (const bool administrator : {false, true}) {
        TInstalled installed(administrator, administrator ? "opt/Norvane Soft" : "Norvane Soft");
        WriteFile(installed.Home.Path("home/Desktop/thesis.odt"), "the user's");
        TPromptRecorder prompts;
        EXPECT_EQ(Uninstaller::Run(installed.Folder, installed.Home.Places), 0);
        // DoneMessage of an empty list means nothing was left behind to report.
        EXPECT_EQ(prompts.Messages.last(), Uninstaller::DoneMessage({})) << administrator;
        // The menu folder and the maker's folders above it, Example/User, the registry file: all gone.
        const QStringList left = Left(installed.Home.Dir.path(), installed.Home.Dir.path());
        // Searches the whole home, so leftovers outside the installation folder count as well. The
        // user's own desktop file must still be there.
        EXPECT_TRUE(left.filter("Norvane").isEmpty() && left.filter("Registry").isEmpty())
            << left.join('\n').toStdString();
        EXPECT_EQ(ReadFile(installed.Home.Path("home/Desktop/thesis.odt")), "the user's");
    }
}

// Declining still returns 0; the program file and the menu folder must both stay.
TEST(Uninstaller, AnsweringNoRemovesNothing) {
    TInstalled installed;
    TPromptRecorder prompts;
    prompts.Answer = false;
    EXPECT_EQ(Uninstaller::Run(installed.Folder, installed.Home.Places), 0);
    EXPECT_TRUE(QFileInfo(installed.Folder + "Lumetra").isFile());
    EXPECT_TRUE(QFileInfo(installed.MenuFolder).isDir());
}

TEST(Uninstaller, ATamperedListIsRefusedWhole) {
    // Data/escape links to a folder outside, so a path that looks as if it lies inside the
    // installation folder names a file elsewhere.
    const auto outsideThroughLink = [](TInstalled& installed) {
        QDir().mkpath(installed.Home.Path("elsewhere"));
        WriteFile(installed.Home.Path("elsewhere/victim"), "keep");
        QFile::link(installed.Home.Path("elsewhere"), installed.Folder + "Data/escape");
        return installed.Folder + "Data/escape/victim";
    };
    const auto desktopFile = [](TInstalled& installed) {
        WriteFile(installed.Home.Places.Desktop + "/thesis.odt", "three years of work");
        return installed.Home.Places.Desktop + "/thesis.odt";
    };
    // With Desktop redirected to the home folder itself, a file that appears to be on the desktop
    // is really the shell's start file.
    const auto desktopIsHome = [](TInstalled& installed) {
        installed.Home.Places.Desktop = installed.Home.Path("home"); // as user-dirs.dirs sets it
        WriteFile(installed.Home.Path("home/.bashrc"), "export PATH");
        return installed.Home.Path("home/.bashrc");
    };
    const auto otherMenuEntry = [](TInstalled& installed) {
        const QString entry = installed.Home.Places.Applications + "/other.desktop";
        WriteFile(entry, "[Desktop Entry]\nType=Application\nName=Other\nExec=/usr/bin/other\n");
        return entry;
    };
    // The launcher keeps its expected name but has been turned into a link to the user's .profile.
    const auto ourNameLinkedElsewhere = [](TInstalled& installed) {
        const QString launcher = installed.Home.Places.Desktop + "/Norvane Lumetra.desktop";
        WriteFile(installed.Home.Path("home/.profile"), "export EDITOR");
        QFile::remove(launcher);
        QFile::link(installed.Home.Path("home/.profile"), launcher);
        return launcher;
    };
    const auto linkLeadingOut = [](TInstalled& installed) {
        QFile::remove(installed.Folder + "Help.html");
        QFile::link(installed.Home.Path("outside.txt"), installed.Folder + "Help.html");
        return installed.Folder + "Help.html";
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
        {"a file on the desktop", desktopFile},
        {"the shell's start file, the desktop being the home folder", desktopIsHome},
        {"another program's menu entry", otherMenuEntry},
        {"our launcher's name linked to a user's file", ourNameLinkedElsewhere},
        {"a listed file replaced by a link leading out", linkLeadingOut},
    };
    for (const auto& c : cases) {
        TInstalled installed;
        const QString line = c.line(installed);
        // A <DIR> prefix marks a folder line; the path checked is what follows the five-character
        // prefix.
        const QString path = line.startsWith("<DIR>") ? line.mid(5) : line;
        const QByteArray before = ReadFile(path);
        // Lines the list already holds, such as the launcher or Help.html, are not appended a
        // second time.
        if (!UninstallList::Load(installed.Folder + "Uninstall.txt")->contains(line)) {
            installed.AppendLine(line);
        }
        TPromptRecorder prompts;
        prompts.Answer = true;
        // Run must return 1 and refuse the whole list. Its last message names the offending path,
        // and nothing is removed: the program, the target's bytes, outside.txt and the linked
        // victim are all checked.
        EXPECT_EQ(Uninstaller::Run(installed.Folder, installed.Home.Places), 1) << c.name;
        EXPECT_TRUE(prompts.Messages.last().startsWith(Uninstaller::RefusedMessage({}))) << c.name;
        EXPECT_TRUE(prompts.Messages.last().endsWith(path)) << c.name;
        EXPECT_TRUE(QFileInfo(installed.Folder + "Lumetra").isFile()) << c.name;
        EXPECT_EQ(ReadFile(path), before) << c.name;
        EXPECT_EQ(ReadFile(installed.Home.Path("outside.txt")), "not ours") << c.name;
        // The victim check only applies to the case that created the elsewhere folder.
        EXPECT_TRUE(!QFileInfo::exists(installed.Home.Path("elsewhere")) ||
                    QFileInfo(installed.Home.Path("elsewhere/victim")).isFile())
            << c.name;
    }
}

// Runs `body` in a child process that has given up root when the tests run as root, directly
// otherwise; returns what `body` returns.
int AsOrdinaryUser(const std::function<int()>& body) {
    // Without root the body runs in this process. As root, a forked child first switches to the
    // group and user id the code names nobody.
    if (geteuid() != 0) {
        return body();
    }
    const pid_t child = fork();
    if (child == 0) {
        const uid_t nobody = 65534;
        // The group is dropped before the user, because after setuid succeeds the process can no
        // longer change its group. _exit skips the exit handlers the child inherited, and 90 means
        // the switch failed.
        _exit(setgid(nobody) == 0 && setuid(nobody) == 0 ? body() : 90);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // 91 marks a child that did not exit normally. Otherwise the body's result is passed on,
    // keeping only its low eight bits.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 91;
}

TEST(Uninstaller, WithoutTheRightsItSaysAdministratorRightsAreNeeded) {
    TInstalled installed(true, "opt/Norvane Soft");
    const QString& folder = installed.Folder;
    // Readable by everyone on the way, but the installation folder itself writable by nobody.
    const auto readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
    // Each folder on the way keeps owner write, so the test can clean up, and gains read and
    // search for everyone, so the unprivileged child can reach the installation folder.
    for (const QString& on_the_way :
         {installed.Home.Dir.path(), installed.Home.Path("opt"), installed.Home.Path("opt/Norvane Soft")}) {
        QFile::setPermissions(on_the_way, readable | QFile::WriteOwner);
    }
    QFile::setPermissions(folder, readable);
    TPromptRecorder prompts;
    // The child works on its own copy of prompts after the fork, so the messages must be checked
    // inside the body and only 0 or 1 is passed back.
    const int result = AsOrdinaryUser([&] {
        const bool refused = Uninstaller::Run(folder, installed.Home.Places) == 1 &&
                             prompts.Messages == QStringList{Uninstaller::NeedsAdministratorMessage(folder)};
        return refused ? 0 : 1;
    });
    // Owner write is restored so the temporary folder can be removed at the end.
    QFile::setPermissions(folder, readable | QFile::WriteOwner);
    EXPECT_EQ(result, 0) << "the message says administrator rights are needed, nothing else is asked";
    EXPECT_TRUE(QFileInfo(folder + "Lumetra").isFile());
    EXPECT_TRUE(QFileInfo(installed.MenuFolder + "/Norvane Lumetra.desktop").isFile());
}

} // namespace
