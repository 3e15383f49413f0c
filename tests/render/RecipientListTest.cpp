// Recipients lists: CSV as spreadsheets write it, and every fault refused whole, naming its line.
#include <gtest/gtest.h>

#include "pipeline/RecipientList.h"

namespace {

TEST(RecipientList, ReadsWhatSpreadsheetsWrite) {
    // The text opens with a byte-order mark and uses CRLF endings. It has quoted fields holding
    // commas, doubled quotes and a newline, one blank line, and accented letters. Each of these
    // must survive into the parsed values.
    const QString text = QString(QChar(0xFEFF)) +
                         "recipient,email,id,note\r\n"
                         "Ana Lima,ana@example.org,17,\"first, and \"\"best\"\"\"\r\n"
                         "\r\n"
                         "\"Li, Wei\",wei@example.org,18,\"two\nlines\"\r\n"
                         "Émile,e@example.org,19,ünïcode\r\n";
    TRecipientList list;
    QString error;
    ASSERT_TRUE(ParseRecipients(text, &list, &error)) << error.toStdString();
    EXPECT_EQ(list.Columns, QStringList({"recipient", "email", "id", "note"}));
    // The blank third line yields no row, so the four data lines make three rows.
    ASSERT_EQ(list.Rows.size(), 3u);
    // Inside quotes a doubled quote reads as one quote, and the comma stays part of the value.
    EXPECT_EQ(list.Rows[0].Values.value("note"), "first, and \"best\"");
    EXPECT_EQ(list.Rows[0].Line, 2);
    EXPECT_EQ(list.Rows[1].Values.value("recipient"), "Li, Wei");
    EXPECT_EQ(list.Rows[1].Values.value("note"), "two\nlines");
    // Line is the physical line a row starts on, counting the header as 1 and the blank line as 3.
    EXPECT_EQ(list.Rows[1].Line, 4);
    EXPECT_EQ(list.Rows[2].Values.value("recipient"), QString::fromUtf8("Émile"));
    EXPECT_EQ(list.Rows[2].Line, 6);
}

TEST(RecipientList, RefusesFaultsNamingTheLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"recipient,id\nAna,1\nBo\n", "line 3: 1 values for 2 columns"},
        {"recipient,id\nAna,1,extra\n", "line 2: 3 values for 2 columns"},
        {"recipient,id\nAna,1\nBo,1\n", "line 3: the id \"1\" is used twice"},
        {"recipient,id\n\"Ana,1\n", "line 2: a quote is not closed"},
        {"recipient,recipient\nAna,Bo\n", "line 1: the header names a column \"recipient\" twice"},
        {"recipient,id\n", "the list has a header but no recipients"},
        {"", "the list is empty: it needs a header row and a row per recipient"},
    };
    for (const auto& c : cases) {
        TRecipientList list;
        QString error;
        // Each fault makes the parse fail, and the error must match the text exactly, since only
        // some faults name a line.
        EXPECT_FALSE(ParseRecipients(QString::fromUtf8(c.text), &list, &error)) << c.text;
        EXPECT_EQ(error.toStdString(), c.error) << c.text;
    }
}

TEST(RecipientList, ReadsTenThousandRows) {
    QString text = QStringLiteral("recipient,email,id\n");
    for (int i = 0; i < 10000; ++i) {
        text += QStringLiteral("Person %1,p%1@example.org,%1\n").arg(i);
    }
    TRecipientList list;
    QString error;
    ASSERT_TRUE(ParseRecipients(text, &list, &error)) << error.toStdString();
    ASSERT_EQ(list.Rows.size(), 10000u);
    EXPECT_EQ(list.Rows.back().Values.value("id"), "9999");
    EXPECT_EQ(list.Rows.back().Line, 10001);
}

} // namespace
