// An INI ("profile") file read and written one key at a time, the way the classic profile routines
// do it: sections and keys compared case-insensitively, a missing file or key reads as the caller's
// default, the first write creates the file, and a write keeps every other section and key.
// Each call looks at the file afresh: a parse is kept between calls (TProfileCache) only while the
// file is unchanged, and every write reaches the file before the call returns. A write changes the
// one line of its key (or adds it) and leaves every other byte of the file as it was. A file
// larger than kLargestProfileBytes is taken as damaged: it reads as missing, and a write to it is
// refused rather than losing its keys. Main thread only.
#pragma once

#include <stdexcept>

#include <QString>

#include "settings/ProfileCache.h"
#include "settings/ProfileStorage.h"

// A write the system refused, or a write to a file that exists but cannot be read or is damaged
// (writing it would lose every other key); what() is "Unable to write to <path>". Nothing was
// changed.
class TProfileWriteError : public std::runtime_error {
public:
    explicit TProfileWriteError(const QString& path);
};

class TProfileFile {
public:
    // `storage` and `cache` are borrowed and must outlive the object.
    explicit TProfileFile(QString path, const TProfileStorage& storage = FileStorage(),
                          TProfileCache& cache = SharedProfileCache())
        : path_(std::move(path)), storage_(&storage), cache_(&cache) {}

    const QString& Path() const { return path_; }

    // The stored text (surrounding blanks and one pair of matching quotes removed), or `fallback`.
    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    // The stored decimal (or 0x/$ hexadecimal) integer; `fallback` when missing or not a number.
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    // True for any stored integer other than 0; `fallback` when missing or not a number.
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;

    // These throw TProfileWriteError when the file cannot be written.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

private:
    QString path_;
    const TProfileStorage* storage_;
    TProfileCache* cache_;
};

// Parses an integer as the profile routines do: optional blanks and sign, decimal digits, or a
// hexadecimal number after "0x" or "$". Returns false for anything else or on overflow.
bool ParseProfileInteger(const QString& text, int& value);
