/*
 * Reads a recipients file and turns it into a header plus rows. ReadRecipients reads a bounded
 * number of bytes, decodes them as UTF-8 and hands the text to ParseRecipients. ParseRecipients
 * drops a leading byte-order mark, lets SplitCsv cut the text into rows tagged with their starting
 * line, then checks the header, the width of each row and the ids. It builds the list in a local
 * and assigns it to the caller's only when every check has passed.
 */
#include "pipeline/RecipientList.h"

#include <QFile>
#include <QSet>

namespace {

// Line is the file line where the row starts, so error messages can point into the file.
struct TCsvRow {
    int Line = 0;
    QStringList Fields;
};

// Splits CSV text into rows of fields: quotes group, "" inside quotes is one quote, CR LF and LF
// end rows outside quotes. False when a quote is left open.
bool SplitCsv(const QString& text, std::vector<TCsvRow>* rows, QString* error) {
    TCsvRow row{1, {}};
    QString field;
    bool quoted = false;
    // A row made only of spaces is dropped, but a comma or a quote keeps it, so a row such as ","
    // still counts as two empty fields.
    bool rowHasText = false;
    int line = 1;
    int quoteLine = 0;
    auto endRow = [&] {
        row.Fields << field;
        if (rowHasText) {
            rows->push_back(row);
        }
        // By now `line` has been advanced past the break, so the next row starts on the following
        // line.
        row = TCsvRow{line, {}};
        field.clear();
        rowHasText = false;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                // Breaks inside quoted fields are counted too, so rows after a multi-line field
                // keep their true line numbers.
                line += c == QLatin1Char('\n');
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            quoteLine = line;
            rowHasText = true;
        } else if (c == QLatin1Char(',')) {
            row.Fields << field;
            field.clear();
            rowHasText = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
            ++line;
            endRow();
        } else {
            field += c;
            rowHasText = rowHasText || !c.isSpace();
        }
    }
    if (quoted) {
        *error = QStringLiteral("line %1: a quote is not closed").arg(quoteLine);
        return false;
    }
    // Flushes the last row when the text does not end with a break; after a final break this adds
    // an empty row, which is dropped.
    endRow();
    return true;
}

} // namespace

bool ParseRecipients(const QString& text, TRecipientList* list, QString* error) {
    QString body = text;
    if (body.startsWith(QChar(0xFEFF))) {
        body.remove(0, 1); // a byte-order mark some spreadsheets write
    }
    std::vector<TCsvRow> rows;
    if (!SplitCsv(body, &rows, error)) {
        return false;
    }
    if (rows.empty()) {
        *error = QStringLiteral("the list is empty: it needs a header row and a row per recipient");
        return false;
    }
    TRecipientList parsed;
    for (const QString& column : rows.front().Fields) {
        const QString name = column.trimmed();
        // Header names are trimmed, so " id" and "id" clash as duplicates.
        if (name.isEmpty() || parsed.Columns.contains(name)) {
            *error =
                QStringLiteral("line %1: the header names a column \"%2\" %3")
                    .arg(rows.front().Line)
                    .arg(name, name.isEmpty() ? QStringLiteral("with no name") : QStringLiteral("twice"));
            return false;
        }
        parsed.Columns << name;
    }
    QSet<QString> ids;
    for (size_t r = 1; r < rows.size(); ++r) {
        const TCsvRow& row = rows[r];
        // Values are not trimmed, and every row must have exactly as many fields as the header.
        if (row.Fields.size() != parsed.Columns.size()) {
            *error = QStringLiteral("line %1: %2 values for %3 columns")
                         .arg(row.Line)
                         .arg(row.Fields.size())
                         .arg(parsed.Columns.size());
            return false;
        }
        TRecipient recipient{row.Line, {}};
        for (int c = 0; c < parsed.Columns.size(); ++c) {
            recipient.Values.insert(parsed.Columns[c], row.Fields[c]);
        }
        const QString id = recipient.Values.value(QStringLiteral("id"));
        // Ids are checked only when an "id" column exists; empty ids may repeat.
        if (parsed.Columns.contains(QStringLiteral("id")) && !id.isEmpty()) {
            if (ids.contains(id)) {
                *error = QStringLiteral("line %1: the id \"%2\" is used twice").arg(row.Line).arg(id);
                return false;
            }
            ids.insert(id);
        }
        parsed.Rows.push_back(std::move(recipient));
    }
    if (parsed.Rows.empty()) {
        *error = QStringLiteral("the list has a header but no recipients");
        return false;
    }
    *list = std::move(parsed);
    return true;
}

bool ReadRecipients(const QString& fileName, TRecipientList* list, QString* error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = fileName + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // A device that never ends (such as /dev/zero) must not fill the memory.
    const QByteArray bytes = file.read(kMaxRecipientListBytes + 1);
    if (bytes.size() > kMaxRecipientListBytes) {
        *error =
            fileName + QStringLiteral(": the list is larger than %1 MB").arg(kMaxRecipientListBytes >> 20);
        return false;
    }
    QString parseError;
    if (!ParseRecipients(QString::fromUtf8(bytes), list, &parseError)) {
        *error = fileName + QStringLiteral(": ") + parseError;
        return false;
    }
    return true;
}
