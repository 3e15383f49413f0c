// A write changes only its own line: every other byte of the file, whatever its encoding, stays.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "settings/ProfileDocument.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileText.h"

namespace {

// Writes a leading byte-order mark, so the expected bytes start with the same mark as the file
// under test.
QByteArray Utf16(QStringConverter::Encoding encoding, const QString& text) {
    return QStringEncoder(encoding, QStringEncoder::Flag::WriteBom)(text);
}

// Writes the bytes exactly, with no text conversion; an ASSERT in this void helper returns only
// from the helper, so the calling test goes on after a failure.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Returns an empty array for a missing file, which the refusal test compares against when no file
// should exist.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each case writes one key and compares the whole file in hex, so any byte changed elsewhere shows
// up. It then reads that key back through an upper-case section name and reads OutputDIR to see
// how the rest of the file decodes.
TEST(ProfileFile, AWriteKeepsEveryOtherByteOfTheFile) {
    // 'Ċ' (U+010A) is stored as 0A 01 in UTF-16 LE and 01 0A in BE: a line break byte that is no
    // line break.
    const QString utf16Lines =
        QStringLiteral("[Setup]\r\nOutputDIR=/home/j\u00e9r\u00f4me/\u010a/\r\nSound=1\r\n");
    // The OutputDIR value both UTF-16 cases must read back after their write.
    const QString utf16Dir = QStringLiteral("/home/j\u00e9r\u00f4me/\u010a/");
    struct Case {
        const char* name;
        QByteArray before;
        const char* key;
        const char* value;
        QByteArray after;
        QString outputDir; // read back after the write
    };
    // Latin-1 bytes that are not valid UTF-8 read back as U+FFFD but stay untouched on disk. A new
    // key goes at the end of its section with that file's own line ending, and a last line without
    // a break gets one before anything is appended. A key matched in another case is rewritten
    // with the spelling just written. An odd trailing byte in a UTF-16 LE file is completed with a
    // zero byte before new text is added.
    const Case cases[] = {
        {"Latin-1 bytes on another line", "[Setup]\nOutputDIR=/home/j\xe9r\xf4me/\nSound=1\n", "Sound", "0",
         "[Setup]\nOutputDIR=/home/j\xe9r\xf4me/\nSound=0\n", QStringLiteral("/home/j\ufffdr\ufffdme/")},
        {"Latin-1 bytes in another section", "[Other]\nName=\xff\xfe\x80\n[Setup]\nSound=1\n", "Date", "x",
         "[Other]\nName=\xff\xfe\x80\n[Setup]\nSound=1\nDate=x\n", QStringLiteral("default")},
        {"CR LF line ends, new key", "[Setup]\r\nOutputDIR=/v/\r\n\r\n[Next]\r\nk=v\r\n", "Sound", "0",
         "[Setup]\r\nOutputDIR=/v/\r\nSound=0\r\n\r\n[Next]\r\nk=v\r\n", QStringLiteral("/v/")},
        {"mixed line ends, changed key keeps its own", "; note\n[Setup]\r\nSound=1\r\nOutputDIR=/v/\n",
         "sound", "0", "; note\n[Setup]\r\nsound=0\r\nOutputDIR=/v/\n", QStringLiteral("/v/")},
        {"no line break at the end, changed key", "[Setup]\nOutputDIR=/v/\nSound=1", "Sound", "0",
         "[Setup]\nOutputDIR=/v/\nSound=0", QStringLiteral("/v/")},
        {"no line break at the end, new key", "[Setup]\r\nOutputDIR=/v/", "Sound", "0",
         "[Setup]\r\nOutputDIR=/v/\r\nSound=0\r\n", QStringLiteral("/v/")},
        {"no line break at the end, new section", "[Other]\nk=v", "Sound", "0",
         "[Other]\nk=v\n[Setup]\nSound=0\n", QStringLiteral("default")},
        {"UTF-8 byte-order mark before the section", "\xEF\xBB\xBF[Setup]\nOutputDIR=/v/\nSound=1\n", "Sound",
         "0", "\xEF\xBB\xBF[Setup]\nOutputDIR=/v/\nSound=0\n", QStringLiteral("/v/")},
        {"UTF-16 LE, changed key", Utf16(QStringConverter::Utf16LE, utf16Lines), "Sound", "0",
         Utf16(QStringConverter::Utf16LE, QString(utf16Lines).replace("Sound=1", "Sound=0")), utf16Dir},
        {"UTF-16 BE, new key", Utf16(QStringConverter::Utf16BE, utf16Lines), "Date", "x",
         Utf16(QStringConverter::Utf16BE, utf16Lines + "Date=x\r\n"), utf16Dir},
        {"UTF-16 LE cut in the middle of a character, new section",
         Utf16(QStringConverter::Utf16LE, "[Other]") + "A", "Sound", "0",
         Utf16(QStringConverter::Utf16LE, "[Other]") + QByteArray("A\0", 2) +
             QStringEncoder(QStringConverter::Utf16LE)(QStringLiteral("\n[Setup]\nSound=0\n")),
         QStringLiteral("default")},
    };
    // One path is reused: each case overwrites the file and builds a new TProfileFile, so no
    // parsed state carries over between cases.
    QTemporaryDir dir;
    const QString path = dir.filePath("Setup.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path, c.before);
        TProfileFile file(path);
        file.WriteString("Setup", c.key, c.value);
        EXPECT_EQ(ReadFile(path).toHex(' ').toStdString(), c.after.toHex(' ').toStdString());
        // Reading with "SETUP" shows that section names match regardless of case.
        EXPECT_EQ(file.ReadString("SETUP", c.key, "default"), c.value);
        EXPECT_EQ(file.ReadString("Setup", "OutputDIR", "default"), c.outputDir);
    }
}

// The file system, with reads or writes refused the way the system refuses them to a user without
// the permission (root is never refused, so the permissions themselves cannot show this).
class TRefusingStorage : public TProfileStorage {
public:
    // Each flag refuses only its own direction and is set after construction.
    bool refuseRead = false;
    bool refuseWrite = false;

    // The real file is loaded first, so a missing file still reports Missing even with refuseRead
    // set; only an existing file becomes Unreadable.
    TLoad Load(const QString& path, QByteArray& bytes) const override {
        QByteArray contents;
        const TLoad load = FileStorage().Load(path, contents);
        if (load == TLoad::Loaded && refuseRead) {
            return TLoad::Unreadable;
        }
        // bytes is left untouched when the read is refused.
        bytes = contents;
        return load;
    }
    bool Save(const QString& path, const QByteArray& bytes) const override {
        // Short-circuits, so a refused write never reaches the disk.
        return !refuseWrite && FileStorage().Save(path, bytes);
    }
};

// A refused write must throw TProfileWriteError naming the path and leave the file exactly as it
// was, or still absent. A missing file with reads refused is not a refusal, because there is
// nothing to read.
TEST(ProfileFile, AWriteIsRefusedWhenTheFileCannotBeReadOrWritten) {
    struct Case {
        const char* name;
        bool refuseRead;
        bool refuseWrite;
        bool fileExists;
        bool refused;
    };
    const Case cases[] = {
        {"existing file that cannot be read", true, false, true, true},
        {"existing file that cannot be written", false, true, true, true},
        {"missing file that cannot be created", false, true, false, true},
        {"missing file, so nothing to read", true, false, false, false},
    };
    const QByteArray stored = "[Setup]\nSound=1\nThreadMode=2\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("Setup.ini");
        if (c.fileExists) {
            WriteFile(path, stored);
        }
        TRefusingStorage storage;
        storage.refuseRead = c.refuseRead;
        storage.refuseWrite = c.refuseWrite;
        TProfileFile file(path, storage);
        if (!c.refused) {
            file.WriteInteger("Setup", "ThreadMode", 5);
            // The new file holds only the written key, in a new section.
            EXPECT_EQ(ReadFile(path), "[Setup]\nThreadMode=5\n");
            continue;
        }
        try {
            file.WriteInteger("Setup", "ThreadMode", 5);
            ADD_FAILURE() << "the write should have been refused";
        } catch (const TProfileWriteError& error) {
            EXPECT_EQ(QString::fromStdString(error.what()), "Unable to write to " + path);
        }
        // A refused write into a missing file must not leave an empty file behind.
        EXPECT_EQ(QFile::exists(path), c.fileExists);
        EXPECT_EQ(ReadFile(path), c.fileExists ? stored : QByteArray());
    }
}

// Parsing raw bytes into TProfileText and encoding them again with no edit must give back every
// byte, whatever the mark, at lengths from 0 to 299. That includes odd lengths after a UTF-16
// mark.
TEST(ProfileText, AnyBytesReadAndWrittenBackStayTheSame) {
    // Damaged files: random bytes, rich in line breaks, after each kind of byte-order mark, at
    // even and odd lengths.
    std::mt19937 generator(1214);
    // No mark, then the UTF-8, UTF-16 LE and UTF-16 BE byte-order marks.
    const char* const marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    const char alphabet[] = {'\n', '\r', '\0', '=', '[', ']', 'a', '\xFF', '\xC3', '\x80'};
    for (const char* mark : marks) {
        for (int length = 0; length < 300; ++length) {
            QByteArray bytes(mark);
            for (int i = 0; i < length; ++i) {
                // About one byte in three comes from the list of structural and non-ASCII bytes;
                // the rest are fully random.
                bytes += generator() % 3 == 0 ? alphabet[generator() % sizeof alphabet]
                                              : static_cast<char>(generator());
            }
            ASSERT_EQ(TProfileText::FromBytes(bytes).ToBytes().toHex().toStdString(),
                      bytes.toHex().toStdString());
        }
    }
}

// The file system, counting the times a file's bytes are loaded.
class TCountingStorage : public TProfileStorage {
public:
    // mutable because Load is const in the storage interface.
    mutable int loads = 0;

    TLoad Load(const QString& path, QByteArray& bytes) const override {
        ++loads;
        return FileStorage().Load(path, bytes);
    }
    bool Save(const QString& path, const QByteArray& bytes) const override {
        return FileStorage().Save(path, bytes);
    }
    // Forwards the stamp, so the cache sees the real file's metadata while loads are counted.
    std::optional<TProfileStamp> Stamp(const QString& path) const override {
        return FileStorage().Stamp(path);
    }
};

// Overwrites the file's bytes in place (same inode) without truncating it.
void OverwriteInPlace(const QString& path, const QByteArray& bytes) {
    // Opening ReadWrite without Truncate keeps the same inode and writes over the start; with
    // contents of equal length the size stays the same as well.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The settings key names; twelve bytes hold the longest, ten letters, with its terminator.
const char kKeys[][12] = {"SoundFile", "ThreadMode", "Sound", "Updata",   "Autoupdata", "Date", "Date_count",
                          "OutputDIR", "SnapDIR",    "Snap",  "SnapTips", "ScrollTip",  "logo"};

// Every key is read through one TProfileFile for a single load. Each later change by another
// writer must show on the next read, with one more load while the file exists.
TEST(ProfileFile, AFileIsParsedOnceAndAgainOnlyWhenItChanges) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Setup.ini");
    QByteArray stored = "[Setup]\n";
    for (const char* key : kKeys) {
        stored += QByteArray(key) + "=1\n";
    }
    WriteFile(path, stored);
    TCountingStorage storage;
    // An hour from now: the file's times are old enough for its stamp to show every change.
    TProfileCache cache([] { return (QDateTime::currentMSecsSinceEpoch() + 3'600'000) * 1'000'000; });
    TProfileFile file(path, storage, cache);
    for (const char* key : kKeys) {
        EXPECT_EQ(file.ReadInteger("Setup", key, 0), 1) << key;
    }
    // One load serves every key, so the parsed file is kept between reads.
    EXPECT_EQ(storage.loads, 1);

    // Other writers, each changing ThreadMode in a way the stamp shows.
    const QString other = dir.filePath("other.ini");
    // No change keeps the Sound key, so reading 0 for it confirms the whole file was parsed again
    // and not just ThreadMode.
    const struct {
        const char* name;
        std::function<void()> change;
        int threadMode;
    } changes[] = {
        {"a longer file", [&] { WriteFile(path, "[Setup]\nThreadMode=12\n"); }, 12},
        {"same size, in place, modification time set back",
         [&] {
             // The modification time is saved before an in-place overwrite of equal length and set
             // back afterwards, so size and modification time both look unchanged. The stamp must
             // rely on more than those two.
             const QDateTime modified = QFileInfo(path).lastModified();
             OverwriteInPlace(path, "[Setup]\nThreadMode=34\n");
             QFile changed(path);
             ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
             ASSERT_TRUE(changed.setFileTime(modified, QFileDevice::FileModificationTime));
         },
         34},
        {"replaced by another file of the same size",
         [&] {
             // Renaming a new file over the path keeps the size but gives the path another file,
             // which the stamp must also catch.
             WriteFile(other, "[Setup]\nThreadMode=56\n");
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
                       0);
         },
         56},
        {"removed", [&] { QFile::remove(path); }, 0},
    };
    // Baseline for counting the loads each change causes.
    int loads = storage.loads;
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.change();
        EXPECT_EQ(file.ReadInteger("Setup", "ThreadMode", 0), change.threadMode);
        EXPECT_EQ(file.ReadInteger("Setup", "Sound", 0), 0);
        EXPECT_EQ(storage.loads, loads + (QFile::exists(path) ? 1 : 2)); // nothing to keep of a missing file
        loads = storage.loads;
    }

    // A write through the file keeps what it wrote: the next read loads nothing.
    file.WriteInteger("Setup", "ThreadMode", 2);
    // Counted after the write, so loads the write itself needed are excluded.
    loads = storage.loads;
    EXPECT_EQ(file.ReadInteger("Setup", "ThreadMode", 0), 2);
    // The written text is kept, so reading it back needs no load.
    EXPECT_EQ(storage.loads, loads);
}

// The rules read the plain way, line by line, to check the parsed file against.
std::optional<QString> ReferenceValue(const QByteArray& bytes, const QString& section, const QString& key) {
    // Decodes with the same TProfileText as the code under test, so only the section and key rules
    // are checked independently.
    const TProfileText text = TProfileText::FromBytes(bytes);
    bool inSection = false;
    bool sectionSeen = false;
    for (int i = 0; i < text.LineCount(); ++i) {
        const QString line = text.Line(i).trimmed();
        // A trimmed line in brackets is a section header; a header met inside the wanted section
        // ends the search, so a later section of the same name is never searched.
        if (line.startsWith('[') && line.endsWith(']')) {
            if (inSection) {
                return std::nullopt; // only the first section of a name counts
            }
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // A line counts only inside the section, not as a comment, with an '=' and a name matching
        // regardless of case; the first match wins.
        if (inSection && !line.startsWith(';') && !line.startsWith('[') && equals >= 0 &&
            line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            // Returned trimmed but with any quotes kept; the caller strips a surrounding pair.
            return line.mid(equals + 1).trimmed();
        }
    }
    return std::nullopt;
}

// A handful of random edits of the kinds damaged files show.
QByteArray Mutated(QByteArray bytes, std::mt19937& random) {
    const char special[] = {'\n', '\r', '\0', '=', '[', ']', ';', '"', '\'', ' ', '\xFF', '\xC3'};
    const char* const marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    // Picks a position from 0 to size inclusive, so an insert can land at the very end.
    const auto at = [&](qsizetype size) { return static_cast<qsizetype>(random() % (size + 1)); };
    // One to six edits for each mutant.
    for (int edits = 1 + random() % 6; edits > 0; --edits) {
        const qsizetype position = at(bytes.size());
        switch (random() % 7) {
        case 0:
            // At the end position there is no byte to replace, so this edit does nothing.
            if (position < bytes.size()) {
                bytes[position] = static_cast<char>(random());
            }
            break;
        case 1:
            bytes.insert(position, special[random() % sizeof special]);
            break;
        case 2:
            // A count running past the end removes only up to the end.
            bytes.remove(position, 1 + random() % 16);
            break;
        case 3:
            // Copies a slice of up to 32 bytes to another random position.
            bytes.insert(at(bytes.size()), bytes.mid(position, 1 + random() % 32));
            break;
        case 4:
            bytes.truncate(position);
            break;
        case 5:
            bytes.prepend(marks[random() % 3]);
            break;
        default:
            // Injects a second Setup header in other letter case, or a stray ThreadMode line, to
            // test which section and which line win.
            bytes.insert(position, random() % 2 ? "\n[sETUP]\n" : "\nThreadMode=7\n");
            break;
        }
    }
    return bytes;
}

// Files in memory, stamped with the time the test sets: a change the stamp cannot show (same
// size, same clock tick) is made at will, and tests run at memory speed.
class TMemoryStorage : public TProfileStorage {
public:
    // The stamp time given to every file put while it holds.
    int64_t timeNs = QDateTime::currentMSecsSinceEpoch() * 1'000'000; // of the next change
    mutable int loads = 0;

    // const with a mutable map, so the const Save can store through it.
    void Put(const QString& path, const QByteArray& bytes) const { files_[path] = {bytes, timeNs}; }

    TLoad Load(const QString& path, QByteArray& bytes) const override {
        ++loads;
        if (!files_.contains(path)) {
            return TLoad::Missing;
        }
        bytes = files_.value(path).bytes;
        return TLoad::Loaded;
    }
    bool Save(const QString& path, const QByteArray& bytes) const override {
        Put(path, bytes);
        return true;
    }
    std::optional<TProfileStamp> Stamp(const QString& path) const override {
        if (!files_.contains(path)) {
            return std::nullopt;
        }
        const TFile& file = files_.value(path);
        // The stamp is built only from size and put time, so two puts of the same size at the same
        // timeNs look alike to it.
        return TProfileStamp{file.bytes.size(), file.changedNs, file.changedNs, 1, 1};
    }

private:
    struct TFile {
        QByteArray bytes;
        int64_t changedNs = 0;
    };
    mutable QHash<QString, TFile> files_;
};

// While the file's change time is close to the clock, the cache cannot trust the stamp and reloads
// on every read. Once the file is old enough, one more load settles it, and later reads use the
// cache.
TEST(ProfileFile, AChangeTheStampCannotShowIsSeenWhileTheFileIsRecent) {
    TMemoryStorage storage;
    // The clock is a millisecond past the put, so the file counts as recent.
    int64_t nowNs = storage.timeNs + 1'000'000; // a millisecond after the change
    TProfileCache cache([&nowNs] { return nowNs; });
    TProfileFile file("/settings/Setup.ini", storage, cache);
    storage.Put(file.Path(), "[Setup]\nThreadMode=1\n");
    EXPECT_EQ(file.ReadInteger("Setup", "ThreadMode", 0), 1);
    // Another writer within the same clock tick: same size, same stamp.
    storage.Put(file.Path(), "[Setup]\nThreadMode=2\n");
    // Same size and same timeNs: only reloading the bytes can show the 2.
    EXPECT_EQ(file.ReadInteger("Setup", "ThreadMode", 0), 2);

    nowNs += 3'600'000'000'000; // an hour later the stamp alone tells
    const int loads = storage.loads;
    EXPECT_EQ(file.ReadInteger("Setup", "ThreadMode", 0), 2);
    EXPECT_EQ(file.ReadInteger("Setup", "Sound", 0), 0);
    EXPECT_EQ(storage.loads, loads + 1); // read once more to learn that it is no longer recent
}

TEST(ProfileFile, DamagedFilesReadAndWriteAsTheRulesSay) {
    QByteArray valid = "; Norvane Lumetra\r\n[Setup]\r\n";
    for (const char* key : kKeys) {
        // Each value opens with a quote but ends in 42, so it reads back whole; only a mutant that
        // leaves quotes at both ends has them stripped.
        valid += QByteArray(key) + "=\"/home/user/Videos\" 42\r\n";
    }
    // A later section also holds Sound, so a reader that ran past [Setup] would be caught.
    valid += "\r\n[Other]\r\nSound=0\r\n";
    const QString path = "/settings/Setup.ini";
    TMemoryStorage storage;
    // Every mutant is stamped alike but for its size, and recent: the cache must compare bytes.
    TProfileCache cache([&storage] { return storage.timeNs; });
    TProfileFile file(path, storage, cache);
    std::mt19937 random(23);
    for (int mutant = 0; mutant < 400; ++mutant) {
        const QByteArray bytes = Mutated(valid, random);
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        // Every mutant gets the same timeNs, which equals the clock, so the cache can tell mutants
        // apart only by their bytes or size.
        storage.Put(path, bytes);
        for (const char* key : kKeys) {
            const std::optional<QString> expected = ReferenceValue(bytes, "Setup", key);
            const QString read = file.ReadString("Setup", key, "<default>");
            if (!expected) {
                ASSERT_EQ(read, "<default>") << key;
            } else if (expected->size() >= 2 && expected->front() == '"' && expected->back() == '"') {
                ASSERT_EQ(read, expected->mid(1, expected->size() - 2)) << key;
            } else {
                ASSERT_EQ(read, *expected) << key;
            }
        }

        // A write reads back and changes no other key.
        std::vector<QString> before;
        for (const char* key : kKeys) {
            before.push_back(file.ReadString("Setup", key, "<default>"));
        }
        // A write must succeed on damaged bytes, read back, and leave every other key reading as
        // before.
        const QString written = QString::number(mutant);
        file.WriteString("Setup", "Autoupdata", written);
        for (size_t i = 0; i < std::size(kKeys); ++i) {
            ASSERT_EQ(file.ReadString("Setup", kKeys[i], "<default>"),
                      QString(kKeys[i]) == "Autoupdata" ? written : before[i])
                << kKeys[i];
        }
    }
}

} // namespace
