// A program installed by root and started by an ordinary user: its settings and default output
// folders move to the user's own folders and the program folder is left alone. The parent test
// (run as root) starts this same test program as another user with setpriv; the child half runs
// only there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "settings/Settings.h"

namespace {

constexpr char ChildFolderVariable[] = "LUMETRA_SHARED_PROGRAM_FOLDER";
constexpr uid_t OrdinaryUser = 65534; // nobody

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets an environment variable until the end of the scope.
class TEnvironmentChange {
public:
    TEnvironmentChange(const char* name, const QByteArray& value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~TEnvironmentChange() { wasSet_ ? qputenv(name_, old_) : qunsetenv(name_); }

private:
    const char* name_;
    bool wasSet_;
    QByteArray old_;
};

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

TEST(SharedProgramFolder, AnOrdinaryUserKeepsSettingsAndOutputsInTheirOwnFolders) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run the program folder's logic as another user";
    }
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    ASSERT_FALSE(setpriv.isEmpty()) << "setpriv is missing (util-linux)";
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                          QFile::ExeGroup);
    const QString program = dir.path() + "/opt/Norvane Lumetra/";
    const QString home = dir.path() + "/home";
    QDir().mkpath(program);
    QDir().mkpath(home);
    {
        QFile seed(program + "Setup.ini");
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write("[Setup]\nSound=0\n");
    }
    ASSERT_EQ(chown(QFile::encodeName(home).constData(), OrdinaryUser, OrdinaryUser), 0);

    // A copy of this test program the other user can reach whatever the build folder's permissions.
    const QString testProgram = dir.path() + "/settings_tests";
    ASSERT_TRUE(QFile::copy("/proc/self/exe", testProgram));
    QFile::setPermissions(testProgram,
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);

    QProcess child;
    QProcessEnvironment environment;
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert(ChildFolderVariable, program);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", "--", testProgram,
                          "--gtest_filter=SharedProgramFolderChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();

    EXPECT_EQ(Entries(program), QStringList{"Setup.ini"});
    EXPECT_EQ(ReadBytes(program + "Setup.ini"), "[Setup]\nSound=0\n");
    EXPECT_EQ(ReadBytes(home + "/.config/Norvane Lumetra/Setup.ini"), "[Setup]\nSound=0\nThreadMode=5\n");
    EXPECT_TRUE(QFileInfo(home + "/Videos/Lumetra").isDir());
    EXPECT_TRUE(QFileInfo(home + "/Pictures/Lumetra").isDir());
}

// Root running a copy it does not own (a stand-in for a package's folder under /opt) leaves that
// copy's settings alone and keeps its own in its configuration folder.
TEST(SharedProgramFolder, RootLeavesAProgramFolderItDoesNotOwnAlone) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root: an ordinary user cannot write another user's folder anyway";
    }
    QTemporaryDir dir;
    const QString program = dir.path() + "/opt/Norvane Lumetra/";
    const QString home = dir.path() + "/root";
    QDir().mkpath(program);
    {
        QFile seed(program + "Setup.ini");
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write("[Setup]\nSound=0\n");
    }
    ASSERT_EQ(chown(QFile::encodeName(program).constData(), OrdinaryUser, OrdinaryUser), 0);
    const TEnvironmentChange homeChange("HOME", QFile::encodeName(home));
    const TEnvironmentChange configChange("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));

    TSettingsStore settings(program);
    settings.Write(SettingKeys::ThreadMode, 5);
    const QString snapshots = settings.Read(SettingKeys::SnapDIR);

    EXPECT_EQ(Entries(program), QStringList{"Setup.ini"});
    EXPECT_EQ(ReadBytes(program + "Setup.ini"), "[Setup]\nSound=0\n");
    EXPECT_EQ(ReadBytes(home + "/.config/Norvane Lumetra/Setup.ini"), "[Setup]\nSound=0\nThreadMode=5\n");
    EXPECT_EQ(snapshots, home + "/Pictures/Lumetra/");
}

// Runs as the ordinary user, started by the test above.
TEST(SharedProgramFolderChild, SettingsAndOutputFolders) {
    const QString program = qEnvironmentVariable(ChildFolderVariable);
    if (program.isEmpty()) {
        GTEST_SKIP() << "started only by SharedProgramFolder as another user";
    }
    const QString home = qEnvironmentVariable("HOME");
    TSettingsStore settings(program);
    EXPECT_FALSE(settings.Read(SettingKeys::Sound))
        << "the program folder's settings are read until the first write";
    settings.Write(SettingKeys::ThreadMode, 5);
    EXPECT_EQ(settings.FilePath(), home + "/.config/Norvane Lumetra/Setup.ini");
    EXPECT_EQ(TSettingsStore(program).Read(SettingKeys::ThreadMode), 5);
    EXPECT_FALSE(TSettingsStore(program).Read(SettingKeys::Sound)) << "seeded from the program folder's copy";
    EXPECT_EQ(settings.Read(SettingKeys::OutputDIR), home + "/Videos/Lumetra/");
    EXPECT_EQ(settings.Read(SettingKeys::SnapDIR), home + "/Pictures/Lumetra/");
}

} // namespace
