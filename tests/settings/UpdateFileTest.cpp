/*
 * Unit tests for the pieces under the update check, each called directly: reading the unsigned
 * update file into a verdict and an offer, turning download lines into paths inside the program
 * folder, mapping installed paths to staging paths, and counting start days toward the automatic
 * check. Most of the file covers the signed manifest: parsing it, verifying its signature, product
 * and version, matching a download list against it, and randomly damaged texts. The last test runs
 * the release signing tool and checks that its output verifies. Every version comparison runs
 * against Running.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "UpdateSigning.h"
#include "settings/Settings.h"
#include "settings/UpdateFile.h"
#include "settings/UpdateHandover.h"
#include "settings/UpdateManifest.h"
#include "settings/UpdateSchedule.h"

namespace {
// The running version for every comparison in this file.
const QString Running = QStringLiteral("3.1");
} // namespace

// Versions compare as decimal numbers: 3.10 equals 3.1, 3.09 is lower and 3.11 is higher. "beta"
// and empty text are never newer. A newer version without "<download>" gives NothingOffered, but
// an empty list between "<download>" and "<end>" still counts as announced.
TEST(UpdateFile, VersionsCompareAsDecimalNumbers) {
    struct Case {
        QByteArray text;
        TUpdateVerdict verdict;
    } cases[] = {
        {"3.1\nNew!<download>http://h/a\n12345678\n<end>\n", TUpdateVerdict::NotNewer},
        {"3.10\nNew!<download>http://h/a\n12345678\n<end>\n", TUpdateVerdict::NotNewer},
        {"3.09\nNew!<download>http://h/a\n12345678\n<end>\n", TUpdateVerdict::NotNewer},
        {"beta\nNew!<download>http://h/a\n12345678\n<end>\n", TUpdateVerdict::NotNewer},
        {"", TUpdateVerdict::NotNewer},
        {"3.2\nNew, but nothing to fetch\n", TUpdateVerdict::NothingOffered},
        {"3.2", TUpdateVerdict::NothingOffered},
        {"3.11\nNew!<download>http://h/a\n12345678\n<end>\n", TUpdateVerdict::Announced},
        {"4\nNew!<download><end>\n", TUpdateVerdict::Announced},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadUpdateFile(c.text, Running).Verdict, c.verdict) << c.text.constData();
    }
}

TEST(UpdateFile, LinkKeepsTheAnnouncementsLastCharacter) {
    // With a link, the announcement is the text before "<link>" plus the character that ends the
    // link's line. No addresses are read, although "<download>x" follows.
    const TUpdateOffer offer =
        ReadUpdateFile("3.2\nVersion 3.2 is out.\nSee <link>https://example.com/new\n<download>x\n", Running);
    EXPECT_TRUE(offer.HasLink);
    EXPECT_EQ(offer.Link, "https://example.com/new");
    EXPECT_EQ(offer.Announcement, "Version 3.2 is out.\nSee \n");
    EXPECT_TRUE(offer.Addresses.isEmpty());
}

TEST(UpdateFile, DownloadPairsRunToEndTag) {
    // The CR LF after the version still parses, and everything after "<end>" is ignored.
    const TUpdateOffer offer =
        ReadUpdateFile("3.2\r\nFaster.\n<download>http://h/u/Lumetra\nTAG00001\n"
                       "http://h/u/Data/a.so\r\nTAG00002\\Data\n<end>\nhttp://h/ignored\n",
                       Running);
    ASSERT_EQ(offer.Verdict, TUpdateVerdict::Announced);
    EXPECT_FALSE(offer.HasLink);
    EXPECT_EQ(offer.Announcement, "Faster.\n");
    // A carriage return before a line feed belongs to its line.
    EXPECT_EQ(offer.Addresses, QStringList({"http://h/u/Lumetra", "http://h/u/Data/a.so\r"}));
    EXPECT_EQ(offer.Destinations, QStringList({"TAG00001", "TAG00002\\Data"}));

    // Without "<end>" the list ends with the last line feed.
    EXPECT_EQ(ReadUpdateFile("3.2\n<download>http://h/a\nTAG00001\n", Running).Addresses,
              QStringList({"http://h/a"}));
    // Without "<end>" and without a final line feed, the last pair is incomplete and reading
    // throws.
    EXPECT_THROW(ReadUpdateFile("3.2\n<download>http://h/a\nTAG00001", Running), TUpdateFileError);
}

// The file name comes from the address's last part, and the text after the tag in the line names
// the subfolder. Backslashes and forward slashes both separate folders, and a trailing separator
// is ignored. Refused cases are a ".." step, a network share, a drive letter, an address with no
// file name or ending in "..", and a backslash inside the address's name.
TEST(UpdateFile, DestinationsStayInsideTheProgramFolder) {
    const QString folder = QStringLiteral("/opt/L/");
    struct Case {
        const char* line;
        const char* address;
        const char* expected; // empty: refused
    } cases[] = {
        {"TAG00001", "http://h/u/Lumetra", "/opt/L/Lumetra"},
        {"", "http://h/u/Lumetra", "/opt/L/Lumetra"},
        {"TAG00001\\Data", "http://h/a.so", "/opt/L/Data/a.so"},
        {"TAG00001\\Data\\", "http://h/a.so", "/opt/L/Data/a.so"},
        {"TAG00001/Example/Cute", "http://h/01.png", "/opt/L/Example/Cute/01.png"},
        {"TAG00001\\..\\etc", "http://h/passwd", ""},
        {"TAG00001Data\\..\\..", "http://h/x", ""},
        {"TAG00001\\\\server\\share", "http://h/x", ""},
        {"TAG00001C:\\Windows", "http://h/x", ""},
        {"TAG00001", "http://h/", ""},
        {"TAG00001", "http://h/..", ""},
        {"TAG00001", "http://h/a\\..\\b", ""},
    };
    for (const Case& c : cases) {
        const std::optional<QString> path = DownloadDestination(folder, c.line, c.address);
        EXPECT_EQ(path.value_or(QString()), QString(c.expected)) << c.line << " " << c.address;
    }
}

// The staged path mirrors the path relative to the program folder under UpdateStaging/files.
// Anything outside the folder, a sibling that merely shares its prefix ("/opt/Lx"), the staging
// folder itself or the program folder itself gives an empty string.
TEST(UpdateHandover, StagingMirrorsTheProgramFolderOnly) {
    const QString folder = QStringLiteral("/opt/L/");
    EXPECT_EQ(UpdateHandover::StagedPath(folder, "/opt/L/Data/a.so"), "/opt/L/UpdateStaging/files/Data/a.so");
    EXPECT_EQ(UpdateHandover::StagedPath(folder, "/opt/L/../M/x"), "");
    EXPECT_EQ(UpdateHandover::StagedPath(folder, "/opt/Lx/x"), "");
    EXPECT_EQ(UpdateHandover::StagedPath(folder, "/opt/L/UpdateStaging/x"), "");
    EXPECT_EQ(UpdateHandover::StagedPath(folder, "/opt/L/"), "");
}

// Only distinct start days count, so the second start on day 0 leaves the count at 1. With
// interval 1 the seventh distinct day, offset 21, checks and resets the count to 0, and a second
// start that day does not count. Interval 0 resets on each day. Interval 2 starts counting again
// from 1.
TEST(UpdateSchedule, CountsDaysTheProgramStarted) {
    QTemporaryDir dir;
    // An empty store in a fresh folder, so the count starts at zero.
    TSettingsStore store(dir.path() + QDir::separator());
    const QDate first(2026, 3, 1);
    struct Start {
        int dayOffset;
        int interval;
        bool automatic;
        bool checks;
        int countAfter;
    } starts[] = {
        // Every week: the seventh start day checks (counting from 0); twice a day counts once.
        {0, 1, true, false, 1},
        {0, 1, true, false, 1},
        {1, 1, true, false, 2},
        {5, 1, true, false, 3},
        {6, 1, true, false, 4},
        {9, 1, true, false, 5},
        {20, 1, true, false, 6},
        {21, 1, true, true, 0},
        {21, 1, true, false, 0},
        // Every day with the box off: the counter still advances and resets, nothing checks.
        {22, 0, false, false, 0},
        {23, 0, false, false, 0},
        // Every month needs thirty start days.
        {24, 2, true, false, 1},
    };
    for (const Start& s : starts) {
        const QDate day = first.addDays(s.dayOffset);
        EXPECT_EQ(CountStartDay(store, s.interval, s.automatic, day), s.checks)
            << day.toString().toStdString();
        EXPECT_EQ(store.Read(SettingKeys::Date_count), s.countAfter) << day.toString().toStdString();
        EXPECT_EQ(store.Read(SettingKeys::Date), day.toString("yyyy-MM-dd"));
    }
}

namespace {
// A well-formed manifest with two entries. Parsing checks only the shape of each field, so the
// sizes and digests need not match any real content.
const QByteArray ValidManifest = R"({
  "product": "Norvane Lumetra",
  "version": "3.2",
  "files": [
    {"path": "Lumetra", "size": 11, "blake2b-256": "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff", "executable": true},
    {"path": "Data/a.so", "size": 0, "blake2b-256": "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100"}
  ]
})";

// The valid manifest with one file entry's text replaced.
QByteArray WithEntry(const QByteArray& entry) {
    // Replaces the Data entry from its opening brace through its first closing brace, which works
    // because the entry has no nested object.
    QByteArray text = ValidManifest;
    const qsizetype start = text.indexOf("{\"path\": \"Data");
    const qsizetype end = text.indexOf('}', start) + 1;
    return text.replace(start, end - start, entry);
}

// A well-formed digest field, reused so each refused entry differs from a valid one only in the
// field under test.
const QByteArray Digest =
    "\"blake2b-256\": \"ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100\"";
} // namespace

TEST(UpdateManifest, ReadsOnlyWhatCanBeInstalledSafely) {
    // The parsed fields are checked one by one; a missing "executable" reads as false.
    const std::optional<TUpdateManifest> valid = UpdateManifest::Parse(ValidManifest);
    ASSERT_TRUE(valid);
    EXPECT_EQ(valid->Product, "Norvane Lumetra");
    EXPECT_EQ(valid->Version, "3.2");
    ASSERT_EQ(valid->Files.size(), 2);
    EXPECT_EQ(valid->Files[0].Path, "Lumetra");
    EXPECT_EQ(valid->Files[0].Size, 11);
    EXPECT_TRUE(valid->Files[0].Executable);
    EXPECT_EQ(valid->Files[1].Digest.toHex(),
              "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100");
    EXPECT_FALSE(valid->Files[1].Executable);

    // Refused: paths that are absolute, use backslashes, have empty or ".." steps, contain line
    // feeds, or point into UpdateStaging or at Update.dat. Also refused are duplicate paths, a
    // file used as a folder, sizes that are negative, fractional, too large or text, digests that
    // are not 64 hex digits, and a non-boolean executable.
    struct Case {
        const char* name;
        QByteArray text;
    } refused[] = {
        {"not JSON", "product: Norvane Lumetra"},
        {"a list, not an object", "[]"},
        {"no version", QByteArray(ValidManifest).replace("\"version\": \"3.2\",", "")},
        {"a version that is no number", QByteArray(ValidManifest).replace("\"3.2\"", "\"beta\"")},
        {"no files", QByteArray(ValidManifest).left(ValidManifest.indexOf("\"files\"")) + "\"files\": []}"},
        {"a step up", WithEntry("{\"path\": \"../a.so\", \"size\": 0, " + Digest + "}")},
        {"a step up inside", WithEntry("{\"path\": \"Data/../../a.so\", \"size\": 0, " + Digest + "}")},
        {"an absolute path", WithEntry("{\"path\": \"/etc/passwd\", \"size\": 0, " + Digest + "}")},
        {"a backslash", WithEntry("{\"path\": \"Data\\\\a.so\", \"size\": 0, " + Digest + "}")},
        {"an empty step", WithEntry("{\"path\": \"Data//a.so\", \"size\": 0, " + Digest + "}")},
        {"a line feed", WithEntry("{\"path\": \"Data/a\\n.so\", \"size\": 0, " + Digest + "}")},
        {"the staging folder", WithEntry("{\"path\": \"UpdateStaging/a.so\", \"size\": 0, " + Digest + "}")},
        {"the hand-over list", WithEntry("{\"path\": \"Update.dat\", \"size\": 0, " + Digest + "}")},
        {"a path twice", WithEntry("{\"path\": \"Lumetra\", \"size\": 0, " + Digest + "}")},
        {"a file where a folder goes",
         WithEntry("{\"path\": \"Lumetra/a.so\", \"size\": 0, " + Digest + "}")},
        {"a negative size", WithEntry("{\"path\": \"Data/a.so\", \"size\": -1, " + Digest + "}")},
        {"a fractional size", WithEntry("{\"path\": \"Data/a.so\", \"size\": 1.5, " + Digest + "}")},
        {"a size past any release", WithEntry("{\"path\": \"Data/a.so\", \"size\": 1e300, " + Digest + "}")},
        {"a size as text", WithEntry("{\"path\": \"Data/a.so\", \"size\": \"0\", " + Digest + "}")},
        {"a short digest", WithEntry("{\"path\": \"Data/a.so\", \"size\": 0, \"blake2b-256\": \"ffee\"}")},
        {"a digest that is no hex",
         WithEntry("{\"path\": \"Data/a.so\", \"size\": 0, \"blake2b-256\": "
                   "\"zzeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100\"}")},
        {"no digest", WithEntry("{\"path\": \"Data/a.so\", \"size\": 0}")},
        {"executable as text",
         WithEntry("{\"path\": \"Data/a.so\", \"size\": 0, " + Digest + ", \"executable\": \"yes\"}")},
        {"an entry that is no object", WithEntry("\"Data/a.so\"")},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(UpdateManifest::Parse(c.text)) << c.name;
    }
}

TEST(UpdateManifest, SignatureProductAndVersionAreChecked) {
    TTestSigningKey key;
    TTestSigningKey otherKey;
    const QByteArray manifest = TTestSigningKey::Manifest("3.2", {{"Lumetra", "new program", true}});
    // Signature comes first: changing "3.2" to "4.2" fails as BadSignature even though the
    // announced version then matches. Next come the product, the announced version (3.20 equals
    // 3.2, and an empty announcement skips this step) and finally the comparison with Running.
    struct Case {
        const char* name;
        QByteArray text;
        QByteArray signature;
        QString announced;
        TManifestVerdict verdict;
    } cases[] = {
        {"valid", manifest, key.Sign(manifest), "3.2", TManifestVerdict::Valid},
        {"valid, announced as 3.20", manifest, key.Sign(manifest), "3.20", TManifestVerdict::Valid},
        {"valid, no announcement to compare", manifest, key.Sign(manifest), "", TManifestVerdict::Valid},
        {"another key", manifest, otherKey.Sign(manifest), "3.2", TManifestVerdict::BadSignature},
        {"a changed byte", QByteArray(manifest).replace("3.2", "4.2"), key.Sign(manifest), "4.2",
         TManifestVerdict::BadSignature},
        {"no signature", manifest, {}, "3.2", TManifestVerdict::BadSignature},
        {"signed, but no manifest", "not json", key.Sign("not json"), "3.2", TManifestVerdict::Malformed},
        {"another product", TTestSigningKey::Manifest("3.2", {{"a", "b"}}, "Other"),
         key.Sign(TTestSigningKey::Manifest("3.2", {{"a", "b"}}, "Other")), "3.2",
         TManifestVerdict::OtherProduct},
        {"not the announced version", manifest, key.Sign(manifest), "3.3", TManifestVerdict::OtherVersion},
        {"a rollback", TTestSigningKey::Manifest("3.0", {{"a", "b"}}),
         key.Sign(TTestSigningKey::Manifest("3.0", {{"a", "b"}})), "3.0", TManifestVerdict::NotNewer},
        {"the running version", TTestSigningKey::Manifest("3.10", {{"a", "b"}}),
         key.Sign(TTestSigningKey::Manifest("3.10", {{"a", "b"}})), "", TManifestVerdict::NotNewer},
    };
    for (const Case& c : cases) {
        const TManifestCheck check =
            UpdateManifest::Check(c.text, c.signature, key.PublicKey(), c.announced, Running);
        EXPECT_EQ(check.Verdict, c.verdict) << c.name;
    }
    // A build without a key trusts nothing.
    EXPECT_EQ(UpdateManifest::Check(manifest, key.Sign(manifest), QByteArray(), "3.2", Running).Verdict,
              TManifestVerdict::BadSignature);
    // The digest is BLAKE2b-256, as the release tool writes it.
    EXPECT_EQ(UpdateManifest::Digest("new program"), TTestSigningKey::Digest("new program"));
    // Writing a parsed manifest and parsing it again keeps the digest bytes.
    EXPECT_EQ(
        UpdateManifest::Parse(UpdateManifest::Write(*UpdateManifest::Parse(ValidManifest)))->Files[0].Digest,
        UpdateManifest::Parse(ValidManifest)->Files[0].Digest);
}

// The list must name exactly the manifest's files, in any order. A trailing separator is accepted,
// but a carriage return or a ".." step is not, even when the step resolves back to Data.
TEST(UpdateManifest, DownloadListMustNameExactlyTheManifestsFiles) {
    const TUpdateManifest manifest = *UpdateManifest::Parse(ValidManifest); // Lumetra, Data/a.so
    struct Case {
        const char* name;
        QStringList addresses;
        QStringList destinations;
        bool matches;
    } cases[] = {
        {"both files", {"http://h/u/Lumetra", "http://h/u/a.so"}, {"TAG00001", "TAG00002\\Data"}, true},
        {"in another order", {"http://h/u/a.so", "http://h/Lumetra"}, {"TAG00002\\Data\\", "TAG00001"}, true},
        {"another file under a signed name's place",
         {"http://h/u/Help.html", "http://h/u/a.so"},
         {"TAG00001", "TAG00002\\Data"},
         false},
        {"a signed file in another folder",
         {"http://h/u/Lumetra", "http://h/u/a.so"},
         {"TAG00001", "TAG00002"},
         false},
        {"one file left out", {"http://h/u/Lumetra"}, {"TAG00001"}, false},
        {"one file twice", {"http://h/u/Lumetra", "http://h/u/Lumetra"}, {"TAG00001", "TAG00001"}, false},
        {"a carriage return in the name",
         {"http://h/u/Lumetra\r", "http://h/u/a.so"},
         {"TAG00001", "TAG00002\\Data"},
         false},
        {"a step up",
         {"http://h/u/Lumetra", "http://h/u/a.so"},
         {"TAG00001", "TAG00002\\Data\\..\\Data"},
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListMatchesManifest(c.addresses, c.destinations, manifest), c.matches) << c.name;
    }
}

// Random damage to a valid manifest (fixed seed, so every run sees the same texts): each is
// either refused or read into entries that are all safe to install; none may crash.
TEST(UpdateManifest, DamagedManifestsAreRefusedOrSafe) {
    // A fixed seed makes every run produce the same 20000 damaged texts.
    std::mt19937 random(20261214);
    const QByteArray pieces[] = {"\"",    "{",    "}",    "[",        "]",        ",",
                                 ":",     "..",   "/",    "\\",       "\\u0000",  "-",
                                 "1e999", "null", "true", "\"path\"", "\"size\"", "UpdateStaging/",
                                 "\n"};
    int parsed = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray text = ValidManifest;
        // One to four edits per round: replace a byte, delete up to 8 bytes, insert a listed
        // piece, copy up to 39 bytes from elsewhere in the text, or truncate.
        const int edits = 1 + static_cast<int>(random() % 4);
        // A truncation can empty the text, and the modulo by its size below would then divide by
        // zero.
        for (int edit = 0; edit < edits && !text.isEmpty(); ++edit) {
            const qsizetype at = static_cast<qsizetype>(random() % static_cast<unsigned>(text.size()));
            switch (random() % 5) {
            case 0:
                text[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                text.remove(at, 1 + static_cast<qsizetype>(random() % 8));
                break;
            case 2:
                text.insert(at, pieces[random() % std::size(pieces)]);
                break;
            case 3:
                text.insert(at,
                            text.mid(static_cast<qsizetype>(random() % static_cast<unsigned>(text.size())),
                                     static_cast<qsizetype>(random() % 40)));
                break;
            default:
                text.truncate(at);
                break;
            }
        }
        const std::optional<TUpdateManifest> manifest = UpdateManifest::Parse(text);
        if (!manifest) {
            continue;
        }
        ++parsed;
        // Any accepted text must give at least one file, each with a relative path of proper
        // steps, a size from 0 to MaxFileBytes and a digest of exactly DigestBytes.
        ASSERT_FALSE(manifest->Files.isEmpty()) << text.constData();
        for (const TManifestFile& file : manifest->Files) {
            ASSERT_TRUE(UpdateManifest::IsInstallablePath(file.Path)) << text.constData();
            const QStringList steps = file.Path.split(u'/');
            ASSERT_FALSE(steps.contains("..") || steps.contains(".") || steps.contains(""))
                << text.constData();
            ASSERT_GE(file.Size, 0);
            ASSERT_LE(file.Size, UpdateManifest::MaxFileBytes);
            ASSERT_EQ(file.Digest.size(), UpdateManifest::DigestBytes);
        }
    }
    EXPECT_GT(parsed, 0); // the damage leaves some texts readable, so the checks above ran
}

// The maker's release tool signs a release folder into a manifest the program accepts, naming
// every file at its place with its size, digest and executable bit.
TEST(UpdateManifest, ReleaseToolSignsWhatTheProgramAccepts) {
    // Lumetra gets the owner execute bit and Data/a.so does not, so the tool's executable flags
    // can be checked.
    QTemporaryDir dir;
    const QString release = dir.path() + "/release/";
    QDir().mkpath(release + "Data");
    TTestSigningKey::Write(release + "Lumetra", "new program");
    QFile::setPermissions(release + "Lumetra", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TTestSigningKey::Write(release + "Data/a.so", "new library");
    // The tool's path comes from the LUMETRA_SIGN_UPDATE build macro. Failures are reported as
    // expectations, so the output is still returned.
    auto run = [](const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral(LUMETRA_SIGN_UPDATE), arguments);
        EXPECT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return tool.readAllStandardOutput();
    };
    // "--new-key" prints the public key as hex on standard output, which the check below verifies
    // against.
    const QByteArray publicKey = QByteArray::fromHex(run({"--new-key", dir.path() + "/key"}).trimmed());
    // Signing writes manifest.json and, beside it, manifest.json.sig.
    run({"--key", dir.path() + "/key", "--version", "3.2", release, dir.path() + "/manifest.json"});

    QFile manifest(dir.path() + "/manifest.json");
    QFile signature(dir.path() + "/manifest.json.sig");
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly) && signature.open(QIODevice::ReadOnly));
    const TManifestCheck check =
        UpdateManifest::Check(manifest.readAll(), signature.readAll(), publicKey, "3.2", Running);
    ASSERT_EQ(check.Verdict, TManifestVerdict::Valid);
    ASSERT_EQ(check.Manifest.Files.size(), 2);
    EXPECT_EQ(check.Manifest.Files[0].Path, "Data/a.so");
    // The size 11 is the length of "new library".
    EXPECT_EQ(check.Manifest.Files[0].Size, 11);
    EXPECT_EQ(check.Manifest.Files[0].Digest, TTestSigningKey::Digest("new library"));
    EXPECT_FALSE(check.Manifest.Files[0].Executable);
    // Data/a.so is listed before Lumetra, and only Lumetra is marked executable.
    EXPECT_EQ(check.Manifest.Files[1].Path, "Lumetra");
    EXPECT_TRUE(check.Manifest.Files[1].Executable);
}
