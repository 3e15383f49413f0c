// A profile file's contents parsed once: its lines, and where each section and key is, so that
// looking a key up costs a hash look-up rather than a pass over the file. Sections and keys are
// compared case-insensitively; the first section of a name and the first key of a name in it
// count, the way the profile routines read them. A plain value; any thread.
#pragma once

#include <optional>

#include <QByteArray>
#include <QHash>
#include <QString>

#include "settings/ProfileText.h"

class TProfileDocument {
public:
    // An empty file.
    TProfileDocument() = default;
    static TProfileDocument FromBytes(const QByteArray& bytes);
    QByteArray ToBytes() const { return text_.ToBytes(); }

    // The stored text with the blanks around it removed; none when the key is absent.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // The key's own line becomes "key=value"; a new key ends its section (before the blank lines
    // that separate it from the next), a new section ends the file. Every other line stays.
    void SetValue(const QString& section, const QString& key, const QString& value);

private:
    struct TSection {
        int first = 0; // lines [first, end) are the section's body
        int end = 0;
        QHash<QString, int> keys; // case-folded name → line
    };

    void Index();
    const TSection* FindSection(const QString& section) const;

    TProfileText text_;
    QHash<QString, TSection> sections_; // case-folded name → the first section of that name
};
