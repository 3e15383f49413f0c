// A recipients list: a CSV file (UTF-8, a header row naming the columns, fields quoted with '"'
// when they hold commas, quotes or line breaks) with one row per person a copy is made for.
// "recipient", "email" and "id" are the usual columns; any other column is a field too. A row
// without a value for every column, an "id" used twice or a list without rows is refused whole,
// naming the line, before anything runs. Window-free.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

struct TRecipient {
    int Line = 0;                  // where its row starts in the file, from 1
    QMap<QString, QString> Values; // by column name
};

struct TRecipientList {
    QStringList Columns;
    std::vector<TRecipient> Rows;
};

// The list in `text`; false with `error` set ("line 4: 2 values for 3 columns") when it is refused.
bool ParseRecipients(const QString& text, TRecipientList* list, QString* error);
// The largest list read: far more than a million rows of names and addresses.
inline constexpr qint64 kMaxRecipientListBytes = 256 * 1024 * 1024;

// The same for a file; a larger one than kMaxRecipientListBytes is refused.
bool ReadRecipients(const QString& fileName, TRecipientList* list, QString* error);
