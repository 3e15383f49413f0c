// The payload format: entry names that could leave the installation folder, damaged and truncated
// setup files, and the packer's order.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "InstallerFixtures.h"
#include "Payload.h"
#include "PayloadFormat.h"

namespace {

TEST(PayloadFormat, EntryNamesStayInsideTheFolder) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"Lumetra", true},
        {"Example/Animated/010.gif", true},
        {"Data/OldFilm.Dat", true},
        {"", false},
        {"/etc/passwd", false},
        {"../outside", false},
        {"Data/../../outside", false},
        {"Data//x", false},
        {"./Lumetra", false},
        {"Data\\x", false},
        {"Data/", false},
        {"a\nb", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PayloadFormat::IsSafeEntryName(QString::fromLatin1(c.name)), c.safe) << c.name;
    }
}

QString CopyWithChange(const QTemporaryDir& dir, const QString& name,
                       const std::function<void(QByteArray&)>& change) {
    QByteArray bytes = ReadFile(QStringLiteral(LUMETRA_SETUP_FILE));
    change(bytes);
    const QString path = dir.filePath(name);
    WriteFile(path, bytes);
    return path;
}

TEST(Payload, DamagedOrTruncatedSetupFilesAreRefused) {
    const TPayload& payload = BuiltPayload();
    const TPayloadEntry* program = payload.Find("Lumetra");
    ASSERT_NE(program, nullptr);
    const qint64 fileSize = QFile(QStringLiteral(LUMETRA_SETUP_FILE)).size();
    const qint64 dataStart = fileSize - PayloadFormat::TrailerSize -
                             PayloadFormat::EncodeIndex(payload.Index()).size() - payload.Index().DataSize();
    QTemporaryDir dir;
    const struct {
        const char* name;
        std::function<void(QByteArray&)> change;
        const char* expected;
    } cases[] = {
        {"last byte cut", [](QByteArray& b) { b.chop(1); }, "incomplete"},
        {"cut in half", [](QByteArray& b) { b.truncate(b.size() / 2); }, "incomplete"},
        {"byte of the program changed",
         [&](QByteArray& b) { b[dataStart + program->Offset + program->Size / 2] ^= 0x5a; },
         "\"Lumetra\" does not match"},
        {"byte of the index changed",
         [](QByteArray& b) { b[b.size() - PayloadFormat::TrailerSize - 10] ^= 1; }, "index does not match"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(TPayload::Open(CopyWithChange(dir, c.name, c.change), error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << c.name << ": " << error.toStdString();
    }
    QString error;
    EXPECT_TRUE(TPayload::Open(CopyWithChange(dir, "unchanged", [](QByteArray&) {}), error))
        << error.toStdString();
}

TEST(Payload, AnIndexNamingAPathOutsideIsRefused) {
    TPayloadIndex index;
    const QByteArray bytes = "x";
    index.Entries.append({"../escape", 0, 1, PayloadFormat::Checksum(bytes), false});
    const QByteArray text = PayloadFormat::EncodeIndex(index);
    QTemporaryDir dir;
    WriteFile(dir.filePath("setup"), "stub" + bytes + text + PayloadFormat::EncodeTrailer(text));
    QString error;
    EXPECT_FALSE(TPayload::Open(dir.filePath("setup"), error));
    EXPECT_TRUE(error.contains("unsafe path \"../escape\"")) << error.toStdString();
}

TEST(PayloadPacker, PacksFoldersInNaturalOrderAndRefusesLinks) {
    QTemporaryDir dir;
    for (const char* name : {"Animated/010.gif", "Animated/09.gif", "Animated/01.gif", "Business/01.png"}) {
        WriteFile(dir.filePath(QStringLiteral("tree/") + name), name);
    }
    WriteFile(dir.filePath("stub"), "stub");
    const auto pack = [&](const QString& tree) {
        return QProcess::execute(
            QStringLiteral(LUMETRA_PACKER),
            {"--stub", dir.filePath("stub"), "--out", dir.filePath("setup"), "--tree", "Example=" + tree});
    };
    ASSERT_EQ(pack(dir.filePath("tree")), 0);
    QString error;
    const auto payload = TPayload::Open(dir.filePath("setup"), error);
    ASSERT_TRUE(payload) << error.toStdString();
    QStringList names;
    for (const TPayloadEntry& entry : payload->Index().Entries) {
        names << entry.Name;
    }
    EXPECT_EQ(names, QStringList({"Example/Animated/01.gif", "Example/Animated/09.gif",
                                  "Example/Animated/010.gif", "Example/Business/01.png"}));
    EXPECT_EQ(*payload->Read(payload->Index().Entries[2]), "Animated/010.gif");

    QFile::link(QStringLiteral("/etc/passwd"), dir.filePath("tree/Business/02.png"));
    EXPECT_NE(pack(dir.filePath("tree")), 0);
}

} // namespace
