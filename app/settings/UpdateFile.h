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

#include "settings/UpdateManifest.h"

// A download list that does not pair up; the check reports the server as unavailable.
class TUpdateFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TUpdateVerdict {
    NotNewer,       // nothing to announce
    NothingOffered, // newer, but the file lists no download: stay silent
    Announced,      // newer with an announcement and a link or a download list
};

struct TUpdateOffer {
    TUpdateVerdict Verdict = TUpdateVerdict::NotNewer;
    QString Version; // line 1, as written
    QString Announcement;
    bool HasLink = false;
    QString Link;
    QStringList Addresses;    // one file each
    QStringList Destinations; // the destination line of each address, as written
};

// Reads the file's bytes against the running version. Throws TUpdateFileError when the download
// list has an address without its destination line.
TUpdateOffer ReadUpdateFile(const QByteArray& text, const QString& runningVersion);

// Where the download of `address` goes, relative to the program folder: the destination line's
// folder (after its 8-character tag, a leading separator dropped) + the address's file name, with
// '/' between folders. Empty when the folder would leave the program folder (a drive, a leading
// double separator, a ".." step) or the name is not a plain file name. Backslashes count as
// separators.
std::optional<QString> RelativeDestination(const QString& destinationLine, const QString& address);

// The same below `programFolder`, which ends with a separator.
std::optional<QString> DownloadDestination(const QString& programFolder, const QString& destinationLine,
                                           const QString& address);

// True when the download list installs exactly the manifest's files: every pair lands on a file
// the manifest names, each once, and the manifest names no other.
bool ListMatchesManifest(const QStringList& addresses, const QStringList& destinations,
                         const TUpdateManifest& manifest);
