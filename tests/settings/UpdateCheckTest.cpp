#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "PromptRecorder.h"
#include "TestHttpServer.h"
#include "UpdateSigning.h"
#include "settings/OptionForm.h"
#include "settings/Settings.h"
#include "settings/UpdateCheck.h"
#include "settings/UpdateDialog.h"
#include "settings/UpdateDownload.h"
#include "widgets/ZemButton.h"

namespace {

const QString UpdatePath = QStringLiteral("/update/lumetra/up.txt");
const QString NetworkMessage = QStringLiteral("Can not updating, please check your network connection!");
const QString DownloadError = QStringLiteral("Downloading error! Please try again later.");
const QString Finished =
    QStringLiteral("Downloading finished, the software will restart to complete update.");

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Filler(int size, char seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(seed + i % 61);
    }
    return bytes;
}

// A program folder inside a temporary folder, so that "outside the program folder" is observable.
class UpdateTest : public ::testing::Test {
protected:
    UpdateTest() {
        QDir(dir.path()).mkdir("program");
        folder = dir.path() + "/program/";
        TTestSigningKey::Write(folder + "Lumetra", "old program");
    }

    TUpdateServer Server(int stallMs = 10000) const {
        TUpdateServer server;
        server.Host = http.Host();
        server.PublicKey = key.PublicKey();
        server.StallTimeoutMs = stallMs;
        return server;
    }

    // Serves a file and its signature (of `signed_`, which differs from the body to fake a bad one).
    QString Serve(const QString& path, const QByteArray& body, const QByteArray& signedBytes) {
        http.Files[path] = {body};
        http.Files[path + ".sig"] = {key.Sign(signedBytes)};
        return http.Address(path);
    }

    std::unique_ptr<TUpdata_form> MakeDialog(int stallMs = 10000) {
        auto dialog = std::make_unique<TUpdata_form>(Server(stallMs), folder);
        dialog->StartDelayMs = 0;
        dialog->StartUpdater = [this](const QString& from) {
            updaterStartedIn << from;
            return true;
        };
        dialog->EndProgram = [this] { ++programEnds; };
        dialog->Today = [] { return QDate(2026, 12, 14); };
        return dialog;
    }

    // Shows the dialog without blocking and waits until its run has ended.
    static TDownloadEnd RunDialog(TUpdata_form& dialog) {
        QSignalSpy ended(&dialog, &TUpdata_form::RunEnded);
        dialog.open();
        EXPECT_TRUE(ended.wait(10000));
        return ended.isEmpty() ? TDownloadEnd::Cancelled : ended.first().first().value<TDownloadEnd>();
    }

    QTemporaryDir dir;
    QString folder;
    TPromptRecorder prompts;
    TTestHttpServer http;
    TTestSigningKey key;
    QStringList updaterStartedIn;
    int programEnds = 0;
};

void RunCheck(TUpdateCheck& check, int tag) {
    QSignalSpy done(&check, &TUpdateCheck::Finished);
    check.Check(tag);
    ASSERT_TRUE(done.wait(10000));
}

} // namespace

TEST_F(UpdateTest, CheckReportsAsTheAskingCommandRequires) {
    const QByteArray list = "<download>http://127.0.0.1:1/x\nTAG00001\n<end>\n";
    struct Case {
        const char* name;
        TServedFile file;
        int tag;
        bool optionsShown;
        bool answer;
        int stallMs;
        QStringList messages;
        QList<QUrl> opened;
    } cases[] = {
        {"same version, menu",
         {"3.1\nNew" + list},
         99,
         false,
         true,
         10000,
         {"No updates available now!"},
         {}},
        {"same version, start-up", {"3.1\nNew" + list}, 0, false, true, 10000, {}, {}},
        {"3.10, options on screen",
         {"3.10\nNew" + list},
         0,
         true,
         true,
         10000,
         {"No updates available now!"},
         {}},
        {"link, OK",
         {"3.2\nGet it!<link>https://example.com/get\n<download>\n"},
         0,
         false,
         true,
         10000,
         {"Get it!\n"},
         {QUrl("https://example.com/get")}},
        {"link, Cancel",
         {"3.2\nGet it!<link>https://example.com/get\n<download>\n"},
         0,
         false,
         false,
         10000,
         {"Get it!\n"},
         {}},
        {"link that is no web page",
         {"3.2\nGet it!<link>file:///etc/passwd\n<download>\n"},
         99,
         false,
         true,
         10000,
         {"Get it!\n"},
         {}},
        {"newer, nothing offered", {"3.2\nSoon.\n"}, 99, false, true, 10000, {}, {}},
        {"no content length, menu", {"3.1\n", false}, 99, false, true, 10000, {NetworkMessage}, {}},
        {"no content length, start-up", {"3.1\n", false}, 0, false, true, 10000, {}, {}},
        {"stalled server", {"3.1\nNew" + list, true, 2}, 99, false, true, 200, {NetworkMessage}, {}},
        {"broken list, start-up",
         {"3.2\nNew<download>http://h/x\nTAG00001"},
         0,
         false,
         true,
         10000,
         {"Server is unavailable, please try again later!"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Messages.clear();
        prompts.Opened.clear();
        prompts.Answer = c.answer;
        http.Files = {{UpdatePath, c.file}};
        Toption_form options(nullptr, folder);
        auto dialog = MakeDialog();
        TUpdateCheck check(Server(c.stallMs), options, *dialog, folder);
        check.ShowDialog = [](TUpdata_form&) { ADD_FAILURE() << "no download was offered"; };
        if (c.optionsShown) {
            options.show();
        }
        RunCheck(check, c.tag);
        EXPECT_EQ(prompts.Messages, c.messages);
        EXPECT_EQ(prompts.Opened, c.opened);
        EXPECT_TRUE(options.CheckNow_Button->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(http.Agents.last(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    }
    // No file on the server is a network failure too.
    prompts.Messages.clear();
    http.Files.clear();
    Toption_form options(nullptr, folder);
    auto dialog = MakeDialog();
    TUpdateCheck check(Server(), options, *dialog, folder);
    RunCheck(check, 99);
    EXPECT_EQ(prompts.Messages, QStringList{NetworkMessage});
}

TEST_F(UpdateTest, TwoSignedFilesAreStagedAndHandedToTheUpdater) {
    const QByteArray program = Filler(3000, 'a');
    const QByteArray library = Filler(700, 'k');
    const QString first = Serve("/u/Lumetra", program, program);
    const QString second = Serve("/u/a.so", library, library);
    http.Files[UpdatePath] = {
        ("3.2\nFaster.\n<download>" + first + "\nTAG00001\n" + second + "\nTAG00002\\Data\n<end>\n")
            .toUtf8()};
    Toption_form options(nullptr, folder);
    auto dialog = MakeDialog();
    TUpdateCheck check(Server(), options, *dialog, folder);
    QStringList counters;
    QObject::connect(&dialog->Download(), &TUpdateDownload::FileStarted, dialog.get(),
                     [&] { counters << dialog->Label_count->text(); });
    TDownloadEnd end = TDownloadEnd::Cancelled;
    check.ShowDialog = [&end](TUpdata_form& shown) { end = RunDialog(shown); };

    RunCheck(check, 0);

    EXPECT_EQ(end, TDownloadEnd::Finished);
    EXPECT_EQ(counters, QStringList({"[1/2]", "[2/2]"}));
    EXPECT_EQ(prompts.Messages, QStringList({"Faster.\n", Finished}));
    const QString programName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(ReadFile(folder + "Update.dat"),
              (programName + "\r\n" + folder + "Lumetra\r\n" + folder + "Data/a.so\r\n").toUtf8());
    // Staged for the updater; the installed program is untouched until it runs.
    EXPECT_EQ(ReadFile(folder + "UpdateStaging/Lumetra"), program);
    EXPECT_EQ(ReadFile(folder + "UpdateStaging/Data/a.so"), library);
    EXPECT_EQ(ReadFile(folder + "Lumetra"), "old program");
    EXPECT_EQ(updaterStartedIn, QStringList{folder});
    EXPECT_EQ(programEnds, 1);
    const TSettingsStore settings(folder);
    EXPECT_EQ(settings.Read(SettingKeys::Date_count), 0);
    EXPECT_EQ(settings.Read(SettingKeys::Date), "2026-12-14");
}

TEST_F(UpdateTest, FailedDownloadsLeaveNothingBehind) {
    const QByteArray program = Filler(2000, 'a');
    struct Case {
        const char* name;
        QString destination;
        QByteArray signedBytes;
        TServedFile served;
        int stallMs;
        QString message;
    } cases[] = {
        {"signature of other bytes", "TAG00001", "forged", {program}, 10000, DownloadError},
        {"no signature on the server", "TAG00001", {}, {program}, 10000, DownloadError},
        {"destination climbing out", "TAG00001\\..\\outside", program, {program}, 10000, DownloadError},
        {"no content length", "TAG00001", program, {program, false}, 10000, NetworkMessage},
        {"stalled mid-file", "TAG00001", program, {program, true, 500}, 200, DownloadError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Messages.clear();
        http.Files.clear();
        const QString good = Serve("/u/Help.html", "<html>", "<html>");
        http.Files["/u/Lumetra"] = c.served;
        if (!c.signedBytes.isEmpty()) {
            http.Files["/u/Lumetra.sig"] = {key.Sign(c.signedBytes)};
        }
        auto dialog = MakeDialog(c.stallMs);
        dialog->Addresses = {good, http.Address("/u/Lumetra")};
        dialog->Destinations = {"TAG00001", c.destination};

        EXPECT_NE(RunDialog(*dialog), TDownloadEnd::Finished);

        EXPECT_EQ(prompts.Messages, QStringList{c.message});
        EXPECT_FALSE(QFileInfo::exists(folder + "UpdateStaging"));
        EXPECT_FALSE(QFileInfo::exists(folder + "Update.dat"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"program"});
        EXPECT_EQ(ReadFile(folder + "Lumetra"), "old program");
        EXPECT_TRUE(updaterStartedIn.isEmpty());
    }
}

TEST_F(UpdateTest, CancelMidDownloadAsksAndStops) {
    const QByteArray program = Filler(3000, 'a');
    http.Files["/u/Lumetra"] = {program, true, 1500};
    auto dialog = MakeDialog();
    dialog->Addresses = {http.Address("/u/Lumetra")};
    dialog->Destinations = {"TAG00001"};
    bool clicked = false;
    QObject::connect(&dialog->Download(), &TUpdateDownload::Progressed, dialog.get(), [&] {
        if (!std::exchange(clicked, true)) {
            QTest::mouseClick(dialog->Cancel_Button, Qt::LeftButton, {}, QPoint(3, 3));
        }
    });

    EXPECT_EQ(RunDialog(*dialog), TDownloadEnd::Cancelled);

    EXPECT_EQ(prompts.Messages, QStringList{"In updating process, are you sure to exit?"});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(QFileInfo::exists(folder + "UpdateStaging"));
    EXPECT_FALSE(QFileInfo::exists(folder + "Update.dat"));
    EXPECT_EQ(ReadFile(folder + "Lumetra"), "old program");
    EXPECT_TRUE(updaterStartedIn.isEmpty());
}
