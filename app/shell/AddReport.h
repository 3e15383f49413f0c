// What adding videos reports back: the files that were rejected and the files that were listed
// already, each counted and named (nine names at most, then "......"), and the two messages built
// from them. Plain values, any thread.
#pragma once

#include <QString>

class TFileReport {
public:
    void Add(const QString& path);
    int Count() const { return count_; }
    // Two line ends, then one path per line; the tenth and later files show as "......".
    QString Text() const { return QStringLiteral("\n\n") + names_; }

private:
    int count_ = 0;
    QString names_;
};

struct TAddReport {
    TFileReport Rejected;
    TFileReport AlreadyListed;
};

// The "does not recognizing" message; empty when nothing was rejected.
QString RejectedFilesMessage(const TFileReport& rejected);
// The "please don't repeat the adding" message; empty when nothing was listed already.
QString AlreadyListedMessage(const TFileReport& alreadyListed);
