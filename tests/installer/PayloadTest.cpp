// The payload format: entry names that could leave the installation folder, damaged and truncated
// setup files, and the packer's order.
#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <random>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "InstallerFixtures.h"
#include "Payload.h"
#include "PayloadFormat.h"

namespace {

// Each case pairs a name with whether IsSafeEntryName must accept it. Absolute paths, . and ..
// parts, empty parts, backslashes, a trailing slash, a newline and the empty name are all refused.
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

// Reads the built setup file, lets `change` edit its bytes, writes the result as `name` in `dir`
// and returns the new path.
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
    // Counts back from the end past the trailer, the encoded index and all entry bytes; this needs
    // EncodeIndex to reproduce the stored index text byte for byte. For example, a 10,000-byte
    // file with a 40-byte trailer, a 500-byte index and 9,000 data bytes would have its data start
    // at byte 460.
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
        {"top byte of the trailer's index size set",
         [](QByteArray& b) { b[b.size() - PayloadFormat::ChecksumSize - 1] = char(0x80); }, "incomplete"},
        {"trailer's index size all ones",
         [](QByteArray& b) {
             b.replace(b.size() - PayloadFormat::ChecksumSize - 8, 8, QByteArray(8, char(0xff)));
         },
         "incomplete"},
    };
    for (const auto& c : cases) {
        QString error;
        // Each damaged copy must fail to open, and its error must contain the case's expected
        // reason.
        EXPECT_FALSE(TPayload::Open(CopyWithChange(dir, c.name, c.change), error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << c.name << ": " << error.toStdString();
    }
    QString error;
    // The untouched copy must open, which shows that the refusals come from the changes and not
    // from copying the file.
    EXPECT_TRUE(TPayload::Open(CopyWithChange(dir, "unchanged", [](QByteArray&) {}), error))
        << error.toStdString();
}

// A payload file of a stub, the entries' bytes, the index and its trailer.
QByteArray PayloadFile(const TPayloadIndex& index, const QByteArray& data) {
    // The trailer is encoded from this exact index text, so even crafted or damaged text gets a
    // trailer that agrees with it.
    const QByteArray text = PayloadFormat::EncodeIndex(index);
    return "stub" + data + text + PayloadFormat::EncodeTrailer(text);
}

// Every case uses the same one-byte data "x" and its checksum. Each index must be refused from its
// names, offsets and sizes alone, before any size drives a read or an allocation.
TEST(Payload, CraftedIndexesAreRefusedBeforeTheirSizesAreUsed) {
    const QByteArray bytes = "x";
    const QByteArray checksum = PayloadFormat::Checksum(bytes);
    constexpr qint64 Huge = qint64(1) << 62;
    const struct {
        const char* name;
        QList<TPayloadEntry> entries;
        const char* expected;
    } cases[] = {
        {"a path outside", {{"../escape", 0, 1, checksum, false}}, "unsafe path \"../escape\""},
        {"an entry of 2^62 bytes", {{"a", 0, Huge, checksum, false}}, "shorter than its files"},
        {"entries of 2^62 bytes summing past the largest size",
         {{"a", 0, Huge, checksum, false}, {"b", Huge, Huge, checksum, false}, {"c", 0, 1, checksum, false}},
         "inconsistent at \"b\""},
        {"the largest size after a byte",
         {{"a", 0, 1, checksum, false}, {"b", 1, std::numeric_limits<qint64>::max(), checksum, false}},
         "inconsistent at \"b\""},
        {"a negative size", {{"a", 0, -1, checksum, false}}, "inconsistent at \"a\""},
        {"an entry overlapping the one before",
         {{"a", 0, 1, checksum, false}, {"b", 0, 1, checksum, false}},
         "inconsistent at \"b\""},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        TPayloadIndex index;
        index.Entries = c.entries;
        WriteFile(dir.filePath("setup"), PayloadFile(index, bytes));
        QString error;
        EXPECT_FALSE(TPayload::Open(dir.filePath("setup"), error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << c.name << ": " << error.toStdString();
    }
}

// Random damage to a small valid payload's index and trailer, with and without a trailer that
// matches the damaged index: every file is refused with a reason or read whole, never crashes.
TEST(Payload, RandomlyDamagedIndexesAreRefusedOrReadWhole) {
    // Entries of 7, 300 and 0 bytes are laid end to end, giving offsets 0, 7 and 307 in 307 bytes
    // of data. The empty last entry exercises a zero-size read.
    TPayloadIndex index;
    QByteArray data;
    for (const QByteArray& bytes : {QByteArray("program"), QByteArray(300, 'd'), QByteArray()}) {
        const QString name = QStringLiteral("Example/Love/%1.png").arg(index.Entries.size());
        index.Entries.append({name, data.size(), bytes.size(), PayloadFormat::Checksum(bytes), false});
        data += bytes;
    }
    const QByteArray text = PayloadFormat::EncodeIndex(index);
    const QByteArray valid = PayloadFile(index, data);
    // Everything before indexStart (the stub and the data) stays intact in every round; only the
    // index and trailer get damaged.
    const qsizetype indexStart = valid.size() - PayloadFormat::TrailerSize - text.size();
    const QList<QByteArray> numbers{
        "4611686018427387904", "9223372036854775807", "9223372036854775808", "-1", "1e308", "0",
        "18446744073709551615"};
    static const char interestingBytes[] = "\x00\xff\x7f\x80\"9-,{}[]:";
    const QByteArray interesting(interestingBytes, sizeof interestingBytes - 1);

    // A fixed seed makes each run damage the same bytes, so a round number from a failure can be
    // reproduced.
    std::mt19937 random(20261214);
    // below(n) yields 0 to n-1 and treats n below 1 as 1, so an empty part yields position 0.
    const auto below = [&](qsizetype n) { return qsizetype(random() % quint32(std::max<qsizetype>(n, 1))); };
    QTemporaryDir dir;
    const QString path = dir.filePath("setup");
    int opened = 0;
    for (int round = 0; round < 1000; ++round) {
        // Even rounds damage the index text alone and then append a trailer computed from the
        // damaged text, so the checksum agrees and the parser must handle the content itself. Odd
        // rounds damage the index together with its original trailer.
        const bool matchingTrailer = round % 2 == 0;
        QByteArray part = matchingTrailer ? text : valid.mid(indexStart);
        for (int change = 0, changes = 1 + int(below(3)); change < changes; ++change) {
            // Deletions can empty the part; a single brace gives the next change a byte to work
            // on.
            if (part.isEmpty()) {
                part = "{";
            }
            const qsizetype at = below(part.size());
            switch (below(5)) {
            case 0:
                part[at] = char(part[at] ^ (1 << below(8)));
                break;
            case 1:
                part[at] = interesting[below(interesting.size())];
                break;
            case 2: { // a number of the index replaced by an extreme one
                // If no digit follows `at`, start and end both reach the end and the extreme
                // number is appended there.
                qsizetype start = at;
                while (start < part.size() && !std::isdigit(uchar(part[start]))) {
                    ++start;
                }
                qsizetype end = start;
                while (end < part.size() && std::isdigit(uchar(part[end]))) {
                    ++end;
                }
                part.replace(start, end - start, numbers[below(numbers.size())]);
                break;
            }
            case 3:
                // QByteArray::remove clips a length running past the end, so this removes 1 to 8
                // bytes, or fewer near the end.
                part.remove(at, 1 + below(8));
                break;
            default:
                part.insert(at, interesting[below(interesting.size())]);
                break;
            }
        }
        const QByteArray file =
            valid.left(indexStart) + (matchingTrailer ? part + PayloadFormat::EncodeTrailer(part) : part);
        WriteFile(path, file);
        QString error;
        const auto payload = TPayload::Open(path, error);
        if (!payload) {
            // A refused file must always come with a reason.
            EXPECT_FALSE(error.isEmpty()) << "round " << round;
            continue;
        }
        ++opened;
        // An opened payload must yield every entry whole, at exactly its declared size, however
        // its index was damaged.
        for (const TPayloadEntry& entry : payload->Index().Entries) {
            const auto bytes = payload->Read(entry);
            ASSERT_TRUE(bytes) << "round " << round;
            EXPECT_EQ(bytes->size(), entry.Size) << "round " << round;
        }
    }
    // Without this check a parser that refused every file would pass the test.
    EXPECT_GT(opened, 0) << "some damage (to names or flags) leaves a usable payload";
}

// Natural order compares the digits as numbers, so 01, 09 and 010 come out as 1, 9 and 10 rather
// than in byte order. Each file holds its own relative name, which the read of the third entry
// checks.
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

    // A link in the tree, here to a system file, must make the packer exit nonzero.
    QFile::link(QStringLiteral("/etc/passwd"), dir.filePath("tree/Business/02.png"));
    EXPECT_NE(pack(dir.filePath("tree")), 0);
}

} // namespace
