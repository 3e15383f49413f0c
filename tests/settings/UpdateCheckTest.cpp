/*
 * Tests the update check and its download dialog against a local HTTP server. Each test builds a
 * program folder inside a temporary folder and injects recorders for prompts, for starting the
 * updater, for ending the program and for today's date, so no real update runs. The check fetches
 * the unsigned update file, compares its version with the running one, fetches the signed
 * manifest, and then either shows messages, opens a link or hands the dialog its download list.
 * The dialog downloads into a staging folder and writes Update.dat. The tests compare recorded
 * messages, request order and the files left on disk, including after failures and a cancel.
 */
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

// The first request of every check. Downloads() treats every path under /update/lumetra/ as check
// traffic rather than a download.
const QString UpdatePath = QStringLiteral("/update/lumetra/up.txt");
// Expected texts must match the program's strings character for character, because the recorder
// compares whole messages.
const QString NetworkMessage = QStringLiteral("Can not updating, please check your network connection!");
const QString DownloadError = QStringLiteral("Downloading error! Please try again later.");
const QString Finished =
    QStringLiteral("Downloading finished, the software will restart to complete update.");
const QString NotVerified = QStringLiteral("The update offered by the server could not be verified, so "
                                           "nothing was downloaded. Please try again later.");

// A missing file reads as empty bytes instead of failing, so tests can compare contents without
// first checking that the file exists.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes cycle through 61 values starting at seed, so seed 'a' gives 'a' again at index 61. Two
// seeds give different content of the same size, which the "other bytes of the same size" case
// needs.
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
    // The folder path ends with a slash because the tests join file names straight onto it. The
    // file "old program" lets each test prove that the installed program was never overwritten.
    UpdateTest() {
        QDir(dir.path()).mkdir("program");
        folder = dir.path() + "/program/";
        TTestSigningKey::Write(folder + "Lumetra", "old program");
    }

    // Points the check at the local server and uses this fixture's public key. stallMs sets how
    // long a response may make no progress; the stalled cases pass 200 so they fail quickly.
    TUpdateServer Server(int stallMs = 10000) const {
        TUpdateServer server;
        server.Host = http.Host();
        server.PublicKey = key.PublicKey();
        server.StallTimeoutMs = stallMs;
        return server;
    }

    // Publishes the signed manifest beside the update file.
    void Publish(const QByteArray& manifest, const QByteArray& signature) {
        // The two paths the check requests right after the update file, as the request order in
        // the two-file test shows.
        http.Files["/update/lumetra/manifest.json"] = {manifest};
        http.Files["/update/lumetra/manifest.json.sig"] = {signature};
    }
    void Publish(const QString& version, const QList<TReleaseFile>& files) {
        const QByteArray manifest = TTestSigningKey::Manifest(version, files);
        // Signs with the fixture's key, which Server() also hands to the check, so this overload
        // always publishes a manifest that verifies.
        Publish(manifest, key.Sign(manifest));
    }

    // Hands the dialog a download list and the signed manifest of `files`.
    void Offer(TUpdata_form& dialog, const QStringList& addresses, const QStringList& destinations,
               const QList<TReleaseFile>& files) {
        // Skips the check and fills the dialog's fields directly, so download tests start at the
        // dialog. The manifest's version is fixed at 3.2.
        dialog.Addresses = addresses;
        dialog.Destinations = destinations;
        dialog.Manifest = TTestSigningKey::Manifest("3.2", files);
        dialog.ManifestSignature = key.Sign(dialog.Manifest);
    }

    // Paths of requests for anything but the update file and its manifest.
    QStringList Downloads() const {
        // Keeps only file downloads, so an empty result means nothing beyond the update file and
        // its manifest was fetched.
        QStringList downloads;
        for (const QString& path : http.Requests) {
            if (!path.startsWith("/update/lumetra/")) {
                downloads << path;
            }
        }
        return downloads;
    }

    std::unique_ptr<TUpdata_form> MakeDialog(int stallMs = 10000) {
        auto dialog = std::make_unique<TUpdata_form>(Server(stallMs), folder);
        // Zero delay makes the download start as soon as the dialog opens instead of waiting on a
        // timer.
        dialog->StartDelayMs = 0;
        // Records the folder the updater would start in and reports success, so a finished run
        // goes on to EndProgram without starting a process.
        dialog->StartUpdater = [this](const QString& from) {
            updaterStartedIn << from;
            return true;
        };
        dialog->EndProgram = [this] { ++programEnds; };
        // A fixed day makes the Date setting written after a finished download predictable, and
        // the two-file test reads it back.
        dialog->Today = [] { return QDate(2026, 12, 14); };
        return dialog;
    }

    // Shows the dialog without blocking and waits until its run has ended.
    static TDownloadEnd RunDialog(TUpdata_form& dialog) {
        // The spy exists before open(), so a RunEnded emitted during opening is still caught.
        // open() does not block, which lets wait() spin the event loop.
        QSignalSpy ended(&dialog, &TUpdata_form::RunEnded);
        dialog.open();
        EXPECT_TRUE(ended.wait(10000));
        // If no signal came within ten seconds, the failed expectation is recorded and Cancelled
        // stands in as the result. Otherwise this is the first argument of the first emission.
        return ended.isEmpty() ? TDownloadEnd::Cancelled : ended.first().first().value<TDownloadEnd>();
    }

    // Declared first, so it is destroyed last and the temporary folder outlives every other
    // member.
    QTemporaryDir dir;
    QString folder;
    // Collects the messages shown and the URLs opened, and gives Answer to every question, as the
    // tests use it.
    TPromptRecorder prompts;
    TTestHttpServer http;
    TTestSigningKey key;
    QStringList updaterStartedIn;
    int programEnds = 0;
};

// The tests pass 0 for the start-up check and 99 for the menu command. The cases show that 0 stays
// silent about no update and about network failures unless the options form is on screen. The
// ASSERT returns only from this helper.
void RunCheck(TUpdateCheck& check, int tag) {
    QSignalSpy done(&check, &TUpdateCheck::Finished);
    check.Check(tag);
    ASSERT_TRUE(done.wait(10000));
}

} // namespace

TEST_F(UpdateTest, CheckReportsAsTheAskingCommandRequires) {
    // A well-formed download list whose address is never fetched, because none of these cases may
    // reach the dialog.
    const QByteArray list = "<download>http://127.0.0.1:1/x\nTAG00001\n<end>\n";
    // Each case sets the served update file, the asking tag, whether the options form is visible,
    // the recorder's answer, the stall limit, and the messages and links expected.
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
    // Each case builds a fresh options form, dialog and check, but the recorder and server
    // persist, so their lists are reset by hand.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Messages.clear();
        prompts.Opened.clear();
        prompts.Answer = c.answer;
        http.Files = {{UpdatePath, c.file}};
        Toption_form options(nullptr, folder);
        auto dialog = MakeDialog();
        TUpdateCheck check(Server(c.stallMs), options, *dialog, folder);
        // Reaching the download dialog fails the test: every case here ends in a message, a link
        // or silence.
        check.ShowDialog = [](TUpdata_form&) { ADD_FAILURE() << "no download was offered"; };
        // Showing the form turns an otherwise silent start-up check into one that reports, as in
        // the "3.10, options on screen" case.
        if (c.optionsShown) {
            options.show();
        }
        RunCheck(check, c.tag);
        EXPECT_EQ(prompts.Messages, c.messages);
        EXPECT_EQ(prompts.Opened, c.opened);
        // Whatever the outcome, the check button must be enabled again and no busy cursor may be
        // left behind.
        EXPECT_TRUE(options.CheckNow_Button->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The server records each request's user agent; it must be the running executable's file
        // name.
        EXPECT_EQ(http.Agents.last(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    }
    // No file on the server is a network failure too.
    prompts.Messages.clear();
    // With no files served, the update file request fails, and a menu check reports that as a
    // network failure.
    http.Files.clear();
    Toption_form options(nullptr, folder);
    auto dialog = MakeDialog();
    TUpdateCheck check(Server(), options, *dialog, folder);
    RunCheck(check, 99);
    EXPECT_EQ(prompts.Messages, QStringList{NetworkMessage});
}

// Two files of 3000 and 700 bytes are served; the true flag marks Lumetra as executable in the
// signed manifest. The destination "TAG00002\Data" places a.so in Data/, matching the manifest's
// "Data/a.so".
TEST_F(UpdateTest, TwoFilesOfTheSignedManifestAreStagedAndHandedToTheUpdater) {
    const QByteArray program = Filler(3000, 'a');
    const QByteArray library = Filler(700, 'k');
    http.Files["/u/Lumetra"] = {program};
    http.Files["/u/a.so"] = {library};
    Publish("3.2", {{"Data/a.so", library}, {"Lumetra", program, true}});
    http.Files[UpdatePath] = {("3.2\nFaster.\n<download>" + http.Address("/u/Lumetra") + "\nTAG00001\n" +
                               http.Address("/u/a.so") + "\nTAG00002\\Data\n<end>\n")
                                  .toUtf8()};
    // A link where the staging folder goes: it is removed, never followed.
    QDir(dir.path()).mkdir("outside");
    // A file outside the program folder shows whether the link below is followed: it must still be
    // the only entry afterwards.
    TTestSigningKey::Write(dir.path() + "/outside/keep", "keep");
    ASSERT_TRUE(QFile::link(dir.path() + "/outside", folder + "UpdateStaging"));
    Toption_form options(nullptr, folder);
    auto dialog = MakeDialog();
    TUpdateCheck check(Server(), options, *dialog, folder);
    QStringList counters;
    // The counter label is read at the start of each file, which gives "[1/2]" and then "[2/2]".
    QObject::connect(&dialog->Download(), &TUpdateDownload::FileStarted, dialog.get(),
                     [&] { counters << dialog->Label_count->text(); });
    TDownloadEnd end = TDownloadEnd::Cancelled;
    // The dialog runs to its end inside the check, so end holds the result once RunCheck returns.
    check.ShowDialog = [&end](TUpdata_form& shown) { end = RunDialog(shown); };

    RunCheck(check, 0);

    EXPECT_EQ(end, TDownloadEnd::Finished);
    // The manifest is checked before anything is downloaded.
    EXPECT_EQ(http.Requests, QStringList({UpdatePath, "/update/lumetra/manifest.json",
                                          "/update/lumetra/manifest.json.sig", "/u/Lumetra", "/u/a.so"}));
    EXPECT_EQ(counters, QStringList({"[1/2]", "[2/2]"}));
    // The announcement is shown before any download, then the finished notice.
    EXPECT_EQ(prompts.Messages, QStringList({"Faster.\n", Finished}));
    const QString programName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Update.dat lists the running program's file name, then the full path of each installed file,
    // each line ending in CR LF.
    EXPECT_EQ(ReadFile(folder + "Update.dat"),
              (programName + "\r\n" + folder + "Lumetra\r\n" + folder + "Data/a.so\r\n").toUtf8());
    // Staged for the updater with the manifest it checks again; the installed program is untouched.
    EXPECT_EQ(ReadFile(folder + "UpdateStaging/files/Lumetra"), program);
    EXPECT_EQ(ReadFile(folder + "UpdateStaging/files/Data/a.so"), library);
    EXPECT_EQ(ReadFile(folder + "UpdateStaging/manifest.json"),
              http.Files["/update/lumetra/manifest.json"].Body);
    EXPECT_EQ(ReadFile(folder + "UpdateStaging/manifest.json.sig"),
              http.Files["/update/lumetra/manifest.json.sig"].Body);
    EXPECT_FALSE(QFileInfo(folder + "UpdateStaging").isSymLink());
    EXPECT_EQ(QDir(dir.path() + "/outside").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"keep"});
    // Downloads go only to staging; the installed file keeps its old content, the updater is
    // started in the program folder, and the program is asked to end once.
    EXPECT_EQ(ReadFile(folder + "Lumetra"), "old program");
    EXPECT_EQ(updaterStartedIn, QStringList{folder});
    EXPECT_EQ(programEnds, 1);
    const TSettingsStore settings(folder);
    // A finished update resets the start-day counter and stores the injected day.
    EXPECT_EQ(settings.Read(SettingKeys::Date_count), 0);
    EXPECT_EQ(settings.Read(SettingKeys::Date), "2026-12-14");
}

// The update file is unsigned: whatever it lists must be what the signed manifest names, for the
// version it announces, newer than the running one, or nothing is downloaded.
TEST_F(UpdateTest, OffersTheManifestDoesNotBindAreRefusedBeforeAnyDownload) {
    // help is served under both offered paths, so only the manifest's binding can tell them apart.
    // helpManifest signs Help.html alone, for version 3.2.
    const QByteArray help = "<html>help</html>";
    const QByteArray renderer = Filler(900, 'r');
    TTestSigningKey otherKey;
    const QByteArray helpManifest = TTestSigningKey::Manifest("3.2", {{"Help.html", help}});
    struct Case {
        const char* name;
        QString announced;
        QString address; // the file the update file offers
        QString destination;
        QByteArray manifest;
        QByteArray signature; // empty: signed with the trusted key
        QStringList messages;
    } cases[] = {
        {"the signed help file offered as the renderer",
         "3.2",
         "/u/lumetra-render",
         "TAG00001",
         helpManifest,
         {},
         {NotVerified}},
        {"a signed file offered into another folder",
         "3.2",
         "/u/Help.html",
         "TAG00001\\Data",
         helpManifest,
         {},
         {NotVerified}},
        {"rollback to an older signed version",
         "3.2",
         "/u/Help.html",
         "TAG00001",
         TTestSigningKey::Manifest("3.0", {{"Help.html", help}}),
         {},
         {NotVerified}},
        {"the running version again",
         "3.2",
         "/u/Help.html",
         "TAG00001",
         TTestSigningKey::Manifest("3.1", {{"Help.html", help}}),
         {},
         {NotVerified}},
        {"another version than announced",
         "3.3",
         "/u/Help.html",
         "TAG00001",
         helpManifest,
         {},
         {NotVerified}},
        {"another product",
         "3.2",
         "/u/Help.html",
         "TAG00001",
         TTestSigningKey::Manifest("3.2", {{"Help.html", help}}, "Other"),
         {},
         {NotVerified}},
        {"signed by another key",
         "3.2",
         "/u/Help.html",
         "TAG00001",
         helpManifest,
         otherKey.Sign(helpManifest),
         {NotVerified}},
        {"a manifest naming a file the list lacks",
         "3.2",
         "/u/Help.html",
         "TAG00001",
         TTestSigningKey::Manifest("3.2", {{"Help.html", help}, {"lumetra-render", renderer, true}}),
         {},
         {NotVerified}},
        {"no manifest on the server, start-up", "3.2", "/u/Help.html", "TAG00001", {}, {}, {}},
    };
    // Each case begins with a fresh request log and fresh served files, so Downloads() sees only
    // this case's traffic.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Messages.clear();
        http.Requests.clear();
        http.Files = {{"/u/Help.html", {help}}, {"/u/lumetra-render", {help}}};
        http.Files[UpdatePath] = {(c.announced + "\nNew!\n<download>" + http.Address(c.address) + "\n" +
                                   c.destination + "\n<end>\n")
                                      .toUtf8()};
        // An empty manifest means nothing is published; the last case then expects silence because
        // it is a start-up check.
        if (!c.manifest.isEmpty()) {
            // An empty signature field means the manifest is signed with the fixture's key, the
            // one the check verifies against.
            Publish(c.manifest, c.signature.isEmpty() ? key.Sign(c.manifest) : c.signature);
        }
        Toption_form options(nullptr, folder);
        auto dialog = MakeDialog();
        TUpdateCheck check(Server(), options, *dialog, folder);
        check.ShowDialog = [](TUpdata_form&) { ADD_FAILURE() << "no download was offered"; };

        RunCheck(check, 0);

        EXPECT_EQ(prompts.Messages, c.messages);
        EXPECT_EQ(Downloads(), QStringList());
        // A refused offer never creates the staging folder.
        EXPECT_FALSE(QFileInfo::exists(folder + "UpdateStaging"));
    }
}

// A copy the user cannot update is told that a newer version exists, and nothing is fetched.
TEST_F(UpdateTest, CopiesTheUserCannotUpdateAreOnlyTold) {
    // The offer and its signed manifest are valid, so only the folder's state decides whether
    // anything is fetched.
    http.Files[UpdatePath] = {
        ("3.2\nFaster.\n<download>" + http.Address("/u/Lumetra") + "\nTAG00001\n<end>\n").toUtf8()};
    Publish("3.2", {{"Lumetra", "new program", true}});
    struct Case {
        const char* name;
        bool packaged;
        bool writable;
        QString note;
    } cases[] = {
        {"installed from the Debian package", true, true,
         "Faster.\n\nThis copy of Norvane Lumetra was installed from its Debian package: your package "
         "manager "
         "updates it."},
        {"a folder only an administrator may change", false, false,
         "Faster.\n\nYou cannot change the program folder \"" + folder +
             "\": an administrator must install this update."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Messages.clear();
        http.Requests.clear();
        // The marker is removed at the start of every case, so the second case does not see the
        // first one's marker.
        QDir(folder).mkdir("Data");
        QFile::remove(folder + "Data/InstalledByPackage");
        if (c.packaged) {
            TTestSigningKey::Write(folder + "Data/InstalledByPackage", "");
        }
        Toption_form options(nullptr, folder);
        auto dialog = MakeDialog();
        TUpdateCheck check(Server(), options, *dialog, folder);
        // Replaces the real permission test, so the non-writable case runs without changing folder
        // permissions.
        check.CanChangeFolder = [&c](const QString&) { return c.writable; };
        check.ShowDialog = [](TUpdata_form&) { ADD_FAILURE() << "no download was offered"; };

        RunCheck(check, 0);

        EXPECT_EQ(prompts.Messages, QStringList{c.note});
        // Only the update file is requested: the manifest is not fetched for a copy that cannot be
        // updated.
        EXPECT_EQ(http.Requests, QStringList{UpdatePath});
        EXPECT_FALSE(QFileInfo::exists(folder + "UpdateStaging"));
    }
}

// Help.html downloads first and succeeds; the failure comes on Lumetra. Each case then expects
// that the file already downloaded is gone too. A missing content length gives the network
// message, while the other failures give the download error.
TEST_F(UpdateTest, FailedDownloadsLeaveNothingBehind) {
    const QByteArray program = Filler(2000, 'a');
    const QByteArray forged = Filler(2000, 'b');
    struct Case {
        const char* name;
        QString destination;
        TServedFile served;
        int stallMs;
        QString message;
    } cases[] = {
        {"other bytes of the same size", "TAG00001", {forged}, 10000, DownloadError},
        {"longer than the manifest says", "TAG00001", {program + "x"}, 10000, DownloadError},
        {"destination climbing out", "TAG00001\\..\\outside", {program}, 10000, DownloadError},
        {"no content length", "TAG00001", {program, false}, 10000, NetworkMessage},
        {"stalled mid-file", "TAG00001", {program, true, 500}, 200, DownloadError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.Messages.clear();
        http.Files = {{"/u/Help.html", {"<html>"}}, {"/u/Lumetra", c.served}};
        auto dialog = MakeDialog(c.stallMs);
        Offer(*dialog, {http.Address("/u/Help.html"), http.Address("/u/Lumetra")},
              {"TAG00001", c.destination}, {{"Help.html", "<html>"}, {"Lumetra", program, true}});

        EXPECT_NE(RunDialog(*dialog), TDownloadEnd::Finished);

        EXPECT_EQ(prompts.Messages, QStringList{c.message});
        EXPECT_FALSE(QFileInfo::exists(folder + "UpdateStaging"));
        EXPECT_FALSE(QFileInfo::exists(folder + "Update.dat"));
        // Nothing may appear beside the program folder, such as "outside" from the climbing
        // destination.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"program"});
        EXPECT_EQ(ReadFile(folder + "Lumetra"), "old program");
        EXPECT_TRUE(updaterStartedIn.isEmpty());
    }
}

TEST_F(UpdateTest, CancelMidDownloadAsksAndStops) {
    const QByteArray program = Filler(3000, 'a');
    // Served with a stall, so the download is still running when Cancel is clicked.
    http.Files["/u/Lumetra"] = {program, true, 1500};
    auto dialog = MakeDialog();
    Offer(*dialog, {http.Address("/u/Lumetra")}, {"TAG00001"}, {{"Lumetra", program, true}});
    bool clicked = false;
    // Progressed fires many times; std::exchange lets only the first one click.
    QObject::connect(&dialog->Download(), &TUpdateDownload::Progressed, dialog.get(), [&] {
        if (!std::exchange(clicked, true)) {
            // The point (3, 3) lies inside the button, so the click reaches it.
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
