// The update file on the maker's server, read: line 1 the newest version, then the announcement
// (optionally ending in "<link>" + a web address), then "<download>" with address and destination
// line pairs up to "<end>". Lines end with a line feed only. Also where a download may land.
// Plain functions, any thread.
#pragma once

#include <optional>
#include <stdexcept>

#include <QByteArray>
#include <QString>
#include <QStringList>

// A download list that does not pair up; the check reports the server as unavailable.
class TUpdateFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A version text read as a decimal number ("3.10" equals "3.1"); text that is not a number is 0.
double DecimalVersion(const QString& text);

enum class TUpdateVerdict {
    NotNewer,       // nothing to announce
    NothingOffered, // newer, but the file lists no download: stay silent
    Announced,      // newer with an announcement and a link or a download list
};

struct TUpdateOffer {
    TUpdateVerdict Verdict = TUpdateVerdict::NotNewer;
    QString Announcement;
    bool HasLink = false;
    QString Link;
    QStringList Addresses;    // one file each
    QStringList Destinations; // the destination line of each address, as written
};

// Reads the file's bytes against the running version. Throws TUpdateFileError when the download
// list has an address without its destination line.
TUpdateOffer ReadUpdateFile(const QByteArray& text, const QString& runningVersion);

// Where the download of `address` goes: program folder + the destination line's folder (after its
// 8-character tag, a leading separator dropped) + the address's file name. Empty when the folder
// would leave the program folder (a drive, a leading double separator, a ".." step) or the name is
// not a plain file name. Backslashes count as separators. programFolder ends with a separator.
std::optional<QString> DownloadDestination(const QString& programFolder, const QString& destinationLine,
                                           const QString& address);
