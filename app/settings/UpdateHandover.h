// What the program hands to the updater: downloads wait in a staging folder inside the program
// folder ("UpdateStaging/files/" mirrors the program folder; the signed manifest and its signature
// lie in "UpdateStaging/" itself), and "Update.dat" lists the program's own file name and then the
// full path each download replaces, one per line ended by CR LF. Plain functions, any thread.
#pragma once

#include <QString>
#include <QStringList>

namespace UpdateHandover {
inline constexpr char ListFileName[] = "Update.dat";
inline constexpr char StagingFolderName[] = "UpdateStaging";
// Installed only by the Debian package: the package manager updates that copy, not the program.
inline constexpr char PackageMarkerPath[] = "Data/InstalledByPackage";

// programFolder ends with a separator; so do the results.
QString StagingFolder(const QString& programFolder);
QString StagedFilesFolder(const QString& programFolder);

// `path` relative to the program folder when it lies inside it (and outside the staging folder),
// else empty. Works on the text (".." steps resolved); links are checked where files are written.
QString RelativeInside(const QString& programFolder, const QString& path);

// Where the download for `destination` waits; empty when the destination is not inside the folder.
QString StagedPath(const QString& programFolder, const QString& destination);

// Writes "Update.dat" into the program folder; false when it cannot be written.
bool WriteList(const QString& programFolder, const QString& programName, const QStringList& files);

struct TUpdateList {
    bool Found = false;  // the file exists and could be read
    QString ProgramName; // line 1
    QStringList Files;   // the following non-empty lines
};
TUpdateList ReadList(const QString& programFolder);

// True when the program in `programFolder` came from the Debian package.
bool InstalledByPackage(const QString& programFolder);
} // namespace UpdateHandover
