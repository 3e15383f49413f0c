// A write changes only its own line: every other byte of the file, whatever its encoding, stays.
#include <gtest/gtest.h>

#include <random>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "settings/ProfileFile.h"
#include "settings/ProfileText.h"

namespace {

QByteArray Utf16(QStringConverter::Encoding encoding, const QString& text) {
    return QStringEncoder(encoding, QStringEncoder::Flag::WriteBom)(text);
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ProfileFile, AWriteKeepsEveryOtherByteOfTheFile) {
    // 'Ċ' (U+010A) is stored as 0A 01 in UTF-16 LE and 01 0A in BE: a line break byte that is no
    // line break.
    const QString utf16Lines =
        QStringLiteral("[Setup]\r\nOutputDIR=/home/j\u00e9r\u00f4me/\u010a/\r\nSound=1\r\n");
    const QString utf16Dir = QStringLiteral("/home/j\u00e9r\u00f4me/\u010a/");
    struct Case {
        const char* name;
        QByteArray before;
        const char* key;
        const char* value;
        QByteArray after;
        QString outputDir; // read back after the write
    };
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
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("Setup.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path, c.before);
        TProfileFile file(path);
        file.WriteString("Setup", c.key, c.value);
        EXPECT_EQ(ReadFile(path).toHex(' ').toStdString(), c.after.toHex(' ').toStdString());
        EXPECT_EQ(file.ReadString("SETUP", c.key, "default"), c.value);
        EXPECT_EQ(file.ReadString("Setup", "OutputDIR", "default"), c.outputDir);
    }
}

// The file system, with reads or writes refused the way the system refuses them to a user without
// the permission (root is never refused, so the permissions themselves cannot show this).
class TRefusingStorage : public TProfileStorage {
public:
    bool refuseRead = false;
    bool refuseWrite = false;

    TLoad Load(const QString& path, QByteArray& bytes) const override {
        QByteArray contents;
        const TLoad load = FileStorage().Load(path, contents);
        if (load == TLoad::Loaded && refuseRead) {
            return TLoad::Unreadable;
        }
        bytes = contents;
        return load;
    }
    bool Save(const QString& path, const QByteArray& bytes) const override {
        return !refuseWrite && FileStorage().Save(path, bytes);
    }
};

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
            EXPECT_EQ(ReadFile(path), "[Setup]\nThreadMode=5\n");
            continue;
        }
        try {
            file.WriteInteger("Setup", "ThreadMode", 5);
            ADD_FAILURE() << "the write should have been refused";
        } catch (const TProfileWriteError& error) {
            EXPECT_EQ(QString::fromStdString(error.what()), "Unable to write to " + path);
        }
        EXPECT_EQ(QFile::exists(path), c.fileExists);
        EXPECT_EQ(ReadFile(path), c.fileExists ? stored : QByteArray());
    }
}

TEST(ProfileText, AnyBytesReadAndWrittenBackStayTheSame) {
    // Damaged files: random bytes, rich in line breaks, after each kind of byte-order mark, at
    // even and odd lengths.
    std::mt19937 generator(1214);
    const char* const marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    const char alphabet[] = {'\n', '\r', '\0', '=', '[', ']', 'a', '\xFF', '\xC3', '\x80'};
    for (const char* mark : marks) {
        for (int length = 0; length < 300; ++length) {
            QByteArray bytes(mark);
            for (int i = 0; i < length; ++i) {
                bytes += generator() % 3 == 0 ? alphabet[generator() % sizeof alphabet]
                                              : static_cast<char>(generator());
            }
            ASSERT_EQ(TProfileText::FromBytes(bytes).ToBytes().toHex().toStdString(),
                      bytes.toHex().toStdString());
        }
    }
}

} // namespace
