/*
 * Checks the forensic key file helpers through their results. WriteNewForensicKey returns an empty
 * string on success and error text otherwise. ReadForensicKey returns either a key or an Error
 * saying why it refused. Each test works in its own QTemporaryDir and compares what the helpers
 * report with the raw bytes on disk.
 */
#include "forensic/ForensicKey.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the whole file in binary mode; a missing file gives an empty string rather than an error.
std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteText(const std::string& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next line reads it.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(ForensicKeyTest, NewKeyIsPrivateRandomAndReadsBack) {
    QTemporaryDir folder;
    const std::string first = folder.filePath("first.key").toStdString();
    const std::string second = folder.filePath("second.key").toStdString();
    ASSERT_EQ(WriteNewForensicKey(first), "");
    ASSERT_EQ(WriteNewForensicKey(second), "");

    struct stat info {};
    ASSERT_EQ(::stat(first.c_str(), &info), 0);
    // Only the permission bits are compared: 0600 means read and write for the owner and nothing
    // for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, TForensicKey::Size);

    const TForensicKeyResult read = ReadForensicKey(first);
    ASSERT_TRUE(read.Key.has_value()) << read.Error;
    EXPECT_EQ(std::string(read.Key->Bytes.begin(), read.Key->Bytes.end()), Contents(first));
    // Two keys written one after the other must differ, so the content cannot be a constant.
    EXPECT_NE(Contents(first), Contents(second));
}

// A key is never overwritten, and a link at its path is never followed.
TEST(ForensicKeyTest, RefusesExistingFilesAndLinks) {
    QTemporaryDir folder;
    const std::string existing = folder.filePath("existing.key").toStdString();
    WriteText(existing, "keep me");
    const std::string target = folder.filePath("target").toStdString();
    const std::string link = folder.filePath("link.key").toStdString();
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    EXPECT_NE(WriteNewForensicKey(existing).find("already exists"), std::string::npos);
    EXPECT_EQ(Contents(existing), "keep me");
    EXPECT_NE(WriteNewForensicKey(link), "");
    // The link's target never appears, so the write did not follow the link to create it.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(target)));
}

TEST(ForensicKeyTest, ReadingABadKeySaysWhy) {
    QTemporaryDir folder;
    struct TCase {
        const char* Name;
        int Size; // -1: no file
        const char* Message;
    };
    // The 31 and 33 byte cases sit just short of and just past a full key; the message gives a
    // count for too few bytes but not for too many.
    const TCase cases[] = {{"missing", -1, "Cannot read the key"},
                           {"empty", 0, "it holds 0"},
                           {"short", 31, "it holds 31"},
                           {"long", 33, "it holds more"}};
    for (const TCase& c : cases) {
        const std::string path = folder.filePath(c.Name).toStdString();
        // A size of -1 leaves the path absent, so the read cannot open it.
        if (c.Size >= 0)
            WriteText(path, std::string(c.Size, 'k'));
        const TForensicKeyResult read = ReadForensicKey(path);
        EXPECT_FALSE(read.Key.has_value()) << c.Name;
        EXPECT_NE(read.Error.find(c.Message), std::string::npos) << c.Name << ": " << read.Error;
    }
}
