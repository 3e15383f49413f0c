// A task's share of a list: every video lands in exactly one slice, in list order; the slice comes
// from the command line or the array variables; list files resolve relative paths, and a list
// that is no list of videos is refused.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "render/VideoSlice.h"

namespace {

TEST(VideoSliceTest, SlicesCoverTheListOnceInOrder) {
    for (const int total : {0, 1, 5, 7, 12}) {
        QStringList videos;
        for (int i = 0; i < total; ++i) {
            videos << QString::number(i);
        }
        for (const int count : {1, 2, 3, 7}) {
            SCOPED_TRACE(QStringLiteral("%1 videos, %2 slices").arg(total).arg(count).toStdString());
            QStringList joined;
            qsizetype smallest = total, largest = 0;
            for (int index = 1; index <= count; ++index) {
                const QStringList slice = SliceOf(videos, {index, count});
                joined += slice;
                smallest = std::min(smallest, slice.size());
                largest = std::max(largest, slice.size());
            }
            EXPECT_EQ(joined, videos);
            EXPECT_LE(largest - smallest, 1);
            // A run names the command line's videos and the whole list, and converts its slice.
            const TRunVideos run = RunVideosOf({"given"}, videos, TSlice{count, count});
            EXPECT_EQ(run.Named, QStringList{"given"} + videos);
            QStringList converted;
            for (const qsizetype position : run.Converted) {
                converted << run.Named[position];
            }
            EXPECT_EQ(converted, QStringList{"given"} + SliceOf(videos, {count, count}));
        }
    }
}

// With a recipients list an array shares the copies: the slices cover every (video, recipient)
// output of the list once, in order, so one video for many recipients still spreads over tasks.
TEST(VideoSliceTest, SlicesShareTheCopiesOfEveryVideo) {
    const QStringList listed = {"a", "b"};
    constexpr qsizetype kCopies = 3;
    for (const int count : {1, 4, 6, 9}) {
        SCOPED_TRACE(count);
        QList<qsizetype> joined;
        qsizetype smallest = 100, largest = 0;
        for (int index = 1; index <= count; ++index) {
            const TRunVideos run = RunVideosOf({"given"}, listed, TSlice{index, count}, kCopies);
            EXPECT_EQ(run.Named, QStringList({"given", "a", "b"}));
            EXPECT_EQ(run.Converted.mid(0, kCopies), (QList<qsizetype>{0, 1, 2})); // the given video's copies
            const QList<qsizetype> slice = run.Converted.mid(kCopies);
            joined += slice;
            smallest = std::min(smallest, slice.size());
            largest = std::max(largest, slice.size());
        }
        EXPECT_EQ(joined, (QList<qsizetype>{3, 4, 5, 6, 7, 8}));
        EXPECT_LE(largest - smallest, 1);
    }
}

TEST(VideoSliceTest, SliceTextAndArrayVariables) {
    const struct {
        QString text;
        std::optional<TSlice> expected;
    } texts[] = {
        {"1/1", TSlice{1, 1}}, {"3/10", TSlice{3, 10}}, {"0/3", std::nullopt}, {"4/3", std::nullopt},
        {"1/0", std::nullopt}, {"2", std::nullopt},     {"a/b", std::nullopt}, {"1/2/3", std::nullopt},
    };
    for (const auto& c : texts) {
        EXPECT_EQ(ParseSlice(c.text), c.expected) << c.text.toStdString();
    }

    // An array 4-6 (ids counted from its first), and one whose variables are missing.
    QProcessEnvironment array;
    array.insert("SLURM_ARRAY_JOB_ID", "77");
    array.insert("SLURM_ARRAY_TASK_ID", "5");
    array.insert("SLURM_ARRAY_TASK_MIN", "4");
    array.insert("SLURM_ARRAY_TASK_COUNT", "3");
    EXPECT_EQ(SliceFromEnvironment(array), (TSlice{2, 3}));
    EXPECT_EQ(TaskName(array, TSlice{2, 3}), "77_5");
    array.remove("SLURM_ARRAY_TASK_COUNT");
    EXPECT_EQ(SliceFromEnvironment(array), std::nullopt);
    EXPECT_EQ(TaskName(QProcessEnvironment(), TSlice{2, 3}), "2/3");
    EXPECT_EQ(TaskName(QProcessEnvironment(), std::nullopt), "");
}

TEST(VideoSliceTest, ListFileSkipsCommentsAndResolvesFromItsFolder) {
    QTemporaryDir folder;
    QFile list(folder.filePath("videos.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("# screeners\n  a.mp4  \n\nsub/../b c.mkv\n/abs/d.avi\n");
    list.close();
    QString error;
    EXPECT_EQ(ReadVideoList(list.fileName(), &error),
              (QStringList{folder.filePath("a.mp4"), folder.filePath("b c.mkv"), "/abs/d.avi"}));

    // Lists refused with the reason: missing, naming nothing, no text, too large to be a list.
    const auto write = [&folder](const char* name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const struct {
        QString list;
        const char* expected;
    } refused[] = {
        {folder.filePath("none.txt"), "none.txt"},
        {write("empty.txt", "# nothing yet\n\n   \n"), "names no video"},
        {write("nul.txt", QByteArray("a.mp4\n\0b.mp4\n", 13)), "NUL"},
        {"/dev/zero", "NUL"},
        {write("huge.txt", QByteArray(kMaxVideoListBytes + 1, 'a')), "larger than 16 MB"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.list.toStdString());
        error.clear();
        EXPECT_EQ(ReadVideoList(c.list, &error), std::nullopt);
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << qPrintable(error);
    }
}

} // namespace
