// The hidden file an output is written under: made afresh (an old one of ours replaced, anything
// else refused and left alone), and renamed only when still the file made, never over a name taken
// meanwhile.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TestFiles.h"
#include "render/PartialOutput.h"

namespace {

// Makes `name` a symbolic link to `target` through POSIX symlink, with both paths in the file
// system's encoding; true only when the link was made, and the target need not exist, which the
// dangling-link rows rely on.
bool Link(const QString& target, const QString& name) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0;
}

// PartialName puts a dot before the base name and ".partial" before the extension, so
// "clip_(new).mkv" becomes ".clip_(new).partial.mkv"; the brackets and underscores check that such
// characters are kept as they are, in the folder and in the name.
TEST(PartialOutputTest, NameKeepsTheExtensionAndHidesTheFile) {
    EXPECT_EQ(PartialName("/out/clip_(new).mkv"), "/out/.clip_(new).partial.mkv");
    EXPECT_EQ(PartialName("/out/clip_(new)_ntsc_dvd.mpg"), "/out/.clip_(new)_ntsc_dvd.partial.mpg");
}

// Each row puts something, or nothing, at the partial name before CreatePartial runs; only an
// empty name or a plain old file may yield a new partial, while a link, a dangling link or a
// folder must be refused with the path in the error.
TEST(PartialOutputTest, CreatedAfreshOnlyOverAnOldPartialOfOurs) {
    const struct {
        const char* what;
        std::function<void(const QString& partial, const QString& other)> put; // at the partial name
        bool created;
    } rows[] = {
        {"nothing", [](const QString&, const QString&) {}, true},
        {"an old partial", [](const QString& partial, const QString&) { WriteTestFile(partial, "old"); },
         true},
        {"a link", [](const QString& partial, const QString& other) { ASSERT_TRUE(Link(other, partial)); },
         false},
        {"a dangling link",
         [](const QString& partial, const QString& other) { ASSERT_TRUE(Link(other + ".none", partial)); },
         false},
        {"a folder", [](const QString& partial, const QString&) { ASSERT_TRUE(QDir().mkpath(partial)); },
         false},
    };
    // A fresh temporary folder for each row keeps one row's leftovers from changing the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir folder;
        const QString partial = folder.filePath(".v_(new).partial.mkv");
        const QString other = folder.filePath("other.txt");
        // This bystander file is the target of the link rows, so its unchanged contents afterwards
        // show that refusing a link never wrote through it.
        WriteTestFile(other, "someone else's");
        row.put(partial, other);
        QString error;
        const std::optional<TFileIdentity> created = CreatePartial(partial, &error);
        EXPECT_EQ(created.has_value(), row.created) << qPrintable(error);
        EXPECT_EQ(ReadTestFile(other), "someone else's");
        // The dangling link points at other + ".none"; that file appearing would mean the creation
        // followed the link.
        EXPECT_FALSE(QFileInfo::exists(other + ".none"));
        if (created) {
            // A created partial is empty even where an old one with contents stood, and the
            // identity returned must match what IdentityOf reads back from the path.
            EXPECT_EQ(QFileInfo(partial).size(), 0);
            EXPECT_EQ(IdentityOf(partial), created);
        } else {
            // A refusal names the path it refused, so a user can find what stood in the way.
            EXPECT_TRUE(error.contains(partial)) << qPrintable(error);
        }
    }
}

// Each row disturbs things between creating the partial and publishing it; publishing must succeed
// only when nothing happened, and otherwise leave whatever is at the output name as it was, both
// its contents and whether it is a link.
TEST(PartialOutputTest, RenamedOnlyWhenStillOursAndTheNameIsFree) {
    const struct {
        const char* what;
        std::function<void(const QString& partial, const QString& output)> meanwhile;
        bool renamed;
    } rows[] = {
        {"nothing happened", [](const QString&, const QString&) {}, true},
        {"the output appeared",
         [](const QString&, const QString& output) { WriteTestFile(output, "theirs"); }, false},
        {"a dangling link at the output",
         [](const QString&, const QString& output) { ASSERT_TRUE(Link(output + ".none", output)); }, false},
        {"the partial replaced",
         [](const QString& partial, const QString&) {
             // Made before the old one goes, so it cannot get the old file's number.
             WriteTestFile(partial + ".new", "swapped");
             // The rename puts a different file at the same path in one step, so the name stays
             // while the identity recorded by CreatePartial no longer matches.
             ASSERT_EQ(::rename(QFile::encodeName(partial + ".new").constData(),
                                QFile::encodeName(partial).constData()),
                       0);
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir folder;
        const QString output = folder.filePath("v_(new).mkv");
        const QString partial = PartialName(output);
        QString error;
        const std::optional<TFileIdentity> created = CreatePartial(partial, &error);
        ASSERT_TRUE(created) << qPrintable(error);
        WriteTestFile(partial, "converted");
        row.meanwhile(partial, output);
        // The output's state is captured after the disturbance, so a refused publish can be
        // checked against exactly what the row left there.
        const QFileInfo before(output);
        const QByteArray was = ReadTestFile(output);
        EXPECT_EQ(PublishPartial(partial, *created, output, &error), row.renamed) << qPrintable(error);
        if (row.renamed) {
            EXPECT_EQ(ReadTestFile(output), "converted");
            // Publishing is a move, so the partial name must be gone once the output holds the
            // converted contents.
            EXPECT_FALSE(QFileInfo::exists(partial));
        } else {
            EXPECT_EQ(ReadTestFile(output), was);
            EXPECT_EQ(QFileInfo(output).isSymLink(), before.isSymLink());
            // Every refusal comes with a reason.
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

} // namespace
