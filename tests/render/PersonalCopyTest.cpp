// Personal copies: what each output's fields are filled in with, and the outputs' names from a
// pattern — unsafe characters replaced, names taken on disk passed over, and patterns or lists that
// would give two outputs one name refused, naming the lines.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "pipeline/PersonalCopy.h"
#include "pipeline/PersonalNames.h"

namespace {

TRecipientList ListOf(const QString& text) {
    TRecipientList list;
    QString error;
    EXPECT_TRUE(ParseRecipients(text, &list, &error)) << error.toStdString();
    return list;
}

TEST(PersonalCopy, FieldValuesOfAVideoAndRecipient) {
    const TRecipientList list = ListOf("recipient,email,id,file\nAna,ana@example.org,17,custom\n");
    TList_item video;
    video.FileName = "/videos/dailies/reel 1.mov";
    video.FramesPerSecond = 25;
    video.StartTimecode = "01:00:00:10";
    const QDateTime started(QDate(2026, 3, 9), QTime(14, 5));
    const TTextFieldValues values = FieldValuesOf(video, &list.Rows[0], started);
    EXPECT_EQ(values.Fixed.value("recipient"), "Ana");
    EXPECT_EQ(values.Fixed.value("email"), "ana@example.org");
    EXPECT_EQ(values.Fixed.value("id"), "17");
    EXPECT_EQ(values.Fixed.value("file"), "custom"); // the list's own column wins
    EXPECT_EQ(values.Fixed.value("date"), QLocale().toString(started.date(), QLocale::ShortFormat));
    EXPECT_EQ(values.Fixed.value("time"), QLocale().toString(started.time(), QLocale::ShortFormat));
    EXPECT_EQ(values.FramesPerSecond, 25);
    EXPECT_EQ(values.StartFrame, 3600 * 25 + 10);
    // The first picture shows the source's own start timecode.
    EXPECT_EQ(*FieldsAt(values, 0)("timecode"), "01:00:00:10");

    const TTextFieldValues plain = FieldValuesOf(video, nullptr, started);
    EXPECT_EQ(plain.Fixed.value("file"), "reel 1.mov");
    EXPECT_FALSE(plain.Fixed.contains("id"));

    const struct {
        QString timecode;
        double rate;
        int64_t frames;
    } timecodes[] = {
        {"00:00:01:05", 25, 30}, {"10:00:00;02", 29.97, 36000 * 30 + 2}, {"", 25, 0}, {"1:2", 25, 0},
        {"00:00:01:05", 0, 0},
    };
    for (const auto& c : timecodes) {
        EXPECT_EQ(TimecodeFrames(c.timecode, c.rate), c.frames) << c.timecode.toStdString();
    }
}

TEST(PersonalCopy, OutputNamesFromAPattern) {
    QTemporaryDir folder;
    TOutputChoices choices = DesignTimeChoices();
    ChangeFormat(choices, ofMp4);
    choices.ToNewFolder = true;
    choices.OutputFolder = folder.path();
    const QString out = folder.path() + "/";
    const QStringList sources = {"/v/intro.mov", "/w/reel.mkv"};
    const QDateTime started = QDateTime::currentDateTime();
    const TRecipientList list = ListOf("recipient,id\n\"Li/Wei: \"\"VIP\"\"\",7\nAna,8\n");

    QString error;
    std::optional<QStringList> names = PersonalOutputNames(choices, sources, list, kDefaultNamePattern,
                                                           started, TExistingOutputs::PassOver, &error);
    ASSERT_TRUE(names) << error.toStdString();
    EXPECT_EQ(*names, QStringList({out + "intro_7.mp4", out + "intro_8.mp4", out + "reel_7.mp4",
                                   out + "reel_8.mp4"}));

    // Values that would leave the folder or that other systems refuse are made safe.
    names = PersonalOutputNames(choices, sources.mid(0, 1), list, "{file}-{recipient}", started,
                                TExistingOutputs::PassOver, &error);
    ASSERT_TRUE(names) << error.toStdString();
    EXPECT_EQ(names->value(0).toStdString(), (out + "intro-Li_Wei_ _VIP_.mp4").toStdString());

    // A name already on disk is passed over, unless a rerun is to find it.
    QFile taken(out + "intro_8.mp4");
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    names = PersonalOutputNames(choices, sources.mid(0, 1), list, kDefaultNamePattern, started,
                                TExistingOutputs::PassOver, &error);
    EXPECT_EQ(names.value_or(QStringList()).value(1), out + "intro_8_(1).mp4");
    names = PersonalOutputNames(choices, sources.mid(0, 1), list, kDefaultNamePattern, started,
                                TExistingOutputs::Keep, &error);
    EXPECT_EQ(names.value_or(QStringList()).value(1), out + "intro_8.mp4");

    const struct {
        QString list;
        QString pattern;
        QString refusal;
    } refused[] = {
        // Every video's copies would share one name.
        {"recipient,id\nAna,1\nBo,2\n", "{file}",
         "of intro.mov for line 2 and of intro.mov for line 3 would both be named intro.mp4"},
        // Two recipients of one name.
        {"recipient,id\nAna,1\nAna,2\n", "{file}_{recipient}", "would both be named intro_Ana.mp4"},
        // Empty ids.
        {"recipient,id\nAna,\nBo,\n", kDefaultNamePattern, "would both be named intro_.mp4"},
        {"recipient,id\nAna,1\n", "{file}_{nmae}", "uses {nmae}"},
        {"recipient,id\nAna,1\n", "  ", "the name pattern is empty"},
        {"recipient,id\n..,1\n", "{recipient}", "gives the output of intro.mov for line 2 no name"},
        {"recipient,id\nAna,1\n", QString(300, 'x') + "{id}", "longer than a file name may be"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.pattern.toStdString());
        error.clear();
        EXPECT_FALSE(PersonalOutputNames(choices, sources.mid(0, 1), ListOf(c.list), c.pattern, started,
                                         TExistingOutputs::PassOver, &error));
        EXPECT_TRUE(error.contains(c.refusal)) << error.toStdString();
    }
}

} // namespace
