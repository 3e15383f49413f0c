/*
 * Parses profile bytes into lines and indexes each case-folded section name to its body's line
 * range and its keys' lines. Value reads through that index. SetValue edits the lines in place and
 * then rebuilds the whole index, since inserted lines shift every later position.
 */
#include "settings/ProfileDocument.h"

namespace {

// The section name of a "[name]" line, or a null string for any other line.
QString SectionName(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
        // Example: the line "  [ Main ]  " gives "Main".
        return trimmed.mid(1, trimmed.size() - 2).trimmed();
    }
    return {};
}

// Splits a "key=value" line; false for comments, blank lines and section headers.
bool SplitEntry(const QString& line, QString& key, QString& value) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('['))) {
        return false;
    }
    // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c".
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals < 0) {
        return false;
    }
    key = trimmed.left(equals).trimmed();
    value = trimmed.mid(equals + 1).trimmed();
    return true;
}

// Names that compare equal case-insensitively fold to the same text.
QString Folded(const QString& name) {
    return name.toCaseFolded();
}

} // namespace

TProfileDocument TProfileDocument::FromBytes(const QByteArray& bytes) {
    TProfileDocument document;
    document.text_ = TProfileText::FromBytes(bytes);
    document.Index();
    return document;
}

void TProfileDocument::Index() {
    sections_.clear();
    TSection* current = nullptr; // the section being read, unless a later one of a name seen before
    for (int i = 0; i < text_.LineCount(); ++i) {
        const QString& line = text_.Line(i);
        const QString name = SectionName(line);
        if (!name.isNull()) {
            if (current != nullptr) {
                current->end = i;
            }
            const QString folded = Folded(name);
            current = sections_.contains(folded) ? nullptr : &sections_[folded];
            if (current != nullptr) {
                current->first = i + 1;
                current->end = text_.LineCount();
            }
            continue;
        }
        QString key, value;
        if (current != nullptr && SplitEntry(line, key, value) && !current->keys.contains(Folded(key))) {
            current->keys.insert(Folded(key), i); // the first line of a name counts
        }
    }
}

const TProfileDocument::TSection* TProfileDocument::FindSection(const QString& section) const {
    const auto found = sections_.constFind(Folded(section));
    return found == sections_.constEnd() ? nullptr : &found.value();
}

std::optional<QString> TProfileDocument::Value(const QString& section, const QString& key) const {
    const TSection* found = FindSection(section);
    const int line = found != nullptr ? found->keys.value(Folded(key), -1) : -1;
    if (line < 0) {
        return std::nullopt;
    }
    QString name, value;
    SplitEntry(text_.Line(line), name, value);
    return value;
}

void TProfileDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    const QString entry = key + QLatin1Char('=') + value;
    const TSection* found = FindSection(section);
    const int line = found != nullptr ? found->keys.value(Folded(key), -1) : -1;
    // An existing line is replaced with the key spelled as passed, so SetValue("a","KEY","1")
    // rewrites a "key=0" line as "KEY=1".
    if (line >= 0) {
        text_.ReplaceLine(line, entry);
    } else if (found != nullptr) {
        int insertAt = found->end;
        while (insertAt > found->first && text_.Line(insertAt - 1).trimmed().isEmpty()) {
            --insertAt;
        }
        text_.InsertLine(insertAt, entry);
    } else {
        // No section of that name exists, so its header and entry are appended at the end of the
        // file.
        text_.InsertLine(text_.LineCount(), QLatin1Char('[') + section + QLatin1Char(']'));
        text_.InsertLine(text_.LineCount(), entry);
    }
    Index(); // lines after a change have moved
}
