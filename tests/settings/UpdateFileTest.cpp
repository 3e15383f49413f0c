#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "settings/Settings.h"
#include "settings/UpdateFile.h"
#include "settings/UpdateHandover.h"
#include "settings/UpdateSchedule.h"

namespace {
const QString Running = QStringLiteral("3.1");
} // namespace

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
    const TUpdateOffer offer =
        ReadUpdateFile("3.2\nVersion 3.2 is out.\nSee <link>https://example.com/new\n<download>x\n", Running);
    EXPECT_TRUE(offer.HasLink);
    EXPECT_EQ(offer.Link, "https://example.com/new");
    EXPECT_EQ(offer.Announcement, "Version 3.2 is out.\nSee \n");
    EXPECT_TRUE(offer.Addresses.isEmpty());
}

TEST(UpdateFile, DownloadPairsRunToEndTag) {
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
    EXPECT_THROW(ReadUpdateFile("3.2\n<download>http://h/a\nTAG00001", Running), TUpdateFileError);
}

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

TEST(UpdateHandover, StagingMirrorsTheProgramFolderOnly) {
    const QString folder = QStringLiteral("/opt/L/");
    EXPECT_EQ(UpdateHandover::StagedPath(folder, "/opt/L/Data/a.so"), "/opt/L/UpdateStaging/Data/a.so");
    EXPECT_EQ(UpdateHandover::StagedPath(folder, "/opt/L/../M/x"), "");
    EXPECT_EQ(UpdateHandover::StagedPath(folder, "/opt/Lx/x"), "");
    EXPECT_EQ(UpdateHandover::StagedPath(folder, "/opt/L/UpdateStaging/x"), "");
    EXPECT_EQ(UpdateHandover::StagedPath(folder, "/opt/L/"), "");
}

TEST(UpdateSchedule, CountsDaysTheProgramStarted) {
    QTemporaryDir dir;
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
