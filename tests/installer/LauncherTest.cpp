// Launchers: the Exec quoting of paths with awkward characters, link launchers for web pages and
// documents, the extension rule.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "InstallerFixtures.h"
#include "Launcher.h"

namespace {

TEST(Launcher, ExecArgumentsAreQuotedAndEscapedTwice) {
    const struct {
        const char* path;
        const char* quoted;
    } cases[] = {
        {"/opt/Norvane Soft/Norvane Lumetra/Lumetra", R"("/opt/Norvane Soft/Norvane Lumetra/Lumetra")"},
        {"/home/a$b/x", R"("/home/a\\$b/x")"},
        {"/home/q\"t/x", R"("/home/q\\"t/x")"},
        {"/home/back\\slash/x", R"("/home/back\\\\slash/x")"},
        {"/home/100%/x", R"("/home/100%%/x")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Launcher::QuotedExecArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.quoted))
            << c.path;
    }
}

TEST(Launcher, ProgramsRunInTheirFolderAndOtherTargetsBecomeLinks) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("Lumetra"), "program");
    QFile(dir.filePath("Lumetra")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteFile(dir.filePath("Help.html"), "<html>");
    const QString folder = dir.path() + '/';

    const QString program =
        Launcher::DesktopEntry(dir.filePath("Lumetra"), "Norvane Lumetra", "/icon.png", folder);
    EXPECT_TRUE(program.startsWith("[Desktop Entry]\nVersion=1.0\nName=Norvane Lumetra\n"));
    EXPECT_TRUE(
        program.contains("Type=Application\nExec=\"" + dir.filePath("Lumetra") + "\"\nPath=" + dir.path()));
    EXPECT_TRUE(program.contains("Icon=/icon.png\n"));
    // The installation folder, trailing slash included, is written on the entry's last line.
    EXPECT_TRUE(program.endsWith("\nX-Norvane-Lumetra-Folder=" + folder + "\n"));
    EXPECT_TRUE(Launcher::DesktopEntry(dir.filePath("Help.html"), "Help", {}, folder)
                    .contains("Type=Link\nURL=file://" + dir.filePath("Help.html")));
    EXPECT_TRUE(Launcher::DesktopEntry("https://example.com/a", "Web", {}, folder)
                    .contains("Type=Link\nURL=https://example.com/a"));
}

// The shown name is the file name minus its last eight characters, the .desktop suffix in either
// case; `Web.DESKTOP` must show as `Web`. Each written launcher must be executable.
TEST(Launcher, TheShownNameIsTheFileNameAndOnlyDesktopFilesAreWritten) {
    QTemporaryDir dir;
    for (const char* name : {"Web.DESKTOP", "Norvane Lumetra on the web.desktop", "Lumetra 3.1.desktop"}) {
        const QString path = dir.filePath(name);
        EXPECT_NO_THROW(Launcher::WriteShortcut("https://example.com", path, {}, "/opt/x/"));
        const QString shown = QString(name).chopped(8);
        EXPECT_TRUE(ReadFile(path).contains(("\nName=" + shown + "\n").toUtf8())) << name;
        EXPECT_TRUE(QFileInfo(path).isExecutable()) << name;
    }
    // Exactly three files with hidden ones included means no write left a temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no temporary file stays";
    // A name not ending in .desktop must throw TLauncherError with exactly this text and must
    // leave no file.
    try {
        Launcher::WriteShortcut("https://example.com", dir.filePath("Web.lnk"), {}, "/opt/x/");
        FAIL() << "a .lnk name was accepted";
    } catch (const TLauncherError& error) {
        EXPECT_STREQ(error.what(), "EXT name only is 'DESKTOP'!");
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("Web.lnk")));
}

} // namespace
