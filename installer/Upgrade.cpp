/*
 * Carries out an update handed over by the program: it reads the list, waits for the program to
 * end, verifies the staged manifest and files, and swaps each file in. Run chains ReadManifest,
 * Plan and Install, and each step runs only when the one before returned Replaced, so the first
 * other result stops the chain and is returned. Install keeps a copy of each swapped item so that
 * PutBack can undo them newest first when a later one fails. Once the wait has succeeded, the
 * hand-over files are cleared and the program is started whatever the result.
 */
#include "Upgrade.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>

#include "settings/UpdateHandover.h"
#include "settings/UpdateManifest.h"
#include "settings/UpdateSafeFiles.h"
#include "settings/UpdateSignature.h"

namespace {
// Both temporaries sit beside the destination; leftovers from an earlier run are deleted before
// writing.
const QString NewSuffix = QStringLiteral(".upgrade-new");
const QString BackupSuffix = QStringLiteral(".upgrade-backup");

// One planned file. Replace fills in Destination and HadOriginal, and PutBack reads them to choose
// between restoring the backup and deleting the new file.
struct TReplacement {
    QString Relative; // below the program folder
    QByteArray Data;  // the staged bytes, checked against the manifest
    mode_t Mode = 0644;
    QString Destination; // resolved, once written
    bool HadOriginal = false;
};

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// A program path that does not resolve counts as not running; /proc entries that are not
// processes, or whose exe cannot be read, resolve to empty and never match.
bool RunningFrom(const QString& programPath) {
    const QString wanted = QFileInfo(programPath).canonicalFilePath();
    if (wanted.isEmpty()) {
        return false;
    }
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& process : processes) {
        if (QFileInfo(QStringLiteral("/proc/") + process + QStringLiteral("/exe")).canonicalFilePath() ==
            wanted) {
            return true;
        }
    }
    return false;
}

bool WaitUntilEnded(const QString& programPath, const TUpgradeHooks& hooks) {
    // With WaitMs 30000 and PollMs 100 there are about 300 polls; the program is checked before
    // the deadline, so one that has ended is never reported as still running.
    QDeadlineTimer deadline(hooks.WaitMs);
    while (hooks.ProgramRunning(programPath)) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(static_cast<unsigned long>(hooks.PollMs));
    }
    return true;
}

bool Rename(const QString& from, const QString& to) {
    // On POSIX, rename replaces an existing destination in one step, so the path never lacks a
    // file.
    return std::rename(Native(from).constData(), Native(to).constData()) == 0;
}

// Keeps the old file as a backup: a hard link, so the destination never goes missing, or a copy
// where the file system has no hard links.
bool KeepBackup(const QString& destination, const QString& backup) {
    if (::link(Native(destination).constData(), Native(backup).constData()) == 0) {
        return true;
    }
    struct stat info {};
    const std::optional<QByteArray> old =
        UpdateSafeFiles::ReadRegular(destination, UpdateManifest::MaxFileBytes);
    // The copy keeps the permission bits read by lstat (st_mode & 07777, for example 0755).
    return old && ::lstat(Native(destination).constData(), &info) == 0 &&
           UpdateSafeFiles::WriteNew(backup, *old, info.st_mode & 07777);
}

// Writes the new file beside its destination, keeps the old one as a backup and renames the new
// one over it. Every folder on the way is made or entered without following a link, and the
// destination must be a regular file when it exists.
bool Replace(const QString& programFolder, TReplacement& item) {
    // section(u'/', 0, -2) is the folder part and section(-1) the name: "lib/x/a.so" gives "lib/x"
    // and "a.so", and a plain name gives an empty folder part.
    const QString folder =
        UpdateSafeFiles::MakeFolderInside(programFolder, item.Relative.section(u'/', 0, -2));
    if (folder.isEmpty()) {
        return false;
    }
    item.Destination = folder + item.Relative.section(u'/', -1);
    const QString fresh = item.Destination + NewSuffix;
    const QString backup = item.Destination + BackupSuffix;
    // Leftovers from an interrupted run are removed first, because link fails when the backup name
    // already exists.
    QFile::remove(fresh);
    QFile::remove(backup);
    struct stat info {};
    // lstat does not follow a link, so a destination that is a link, folder or device is refused
    // rather than replaced.
    item.HadOriginal = ::lstat(Native(item.Destination).constData(), &info) == 0;
    if (item.HadOriginal && !S_ISREG(info.st_mode)) {
        return false;
    }
    if (!UpdateSafeFiles::WriteNew(fresh, item.Data, item.Mode)) {
        return false;
    }
    // If the backup or the rename fails, both temporaries are removed and the destination is left
    // as it was.
    if ((item.HadOriginal && !KeepBackup(item.Destination, backup)) || !Rename(fresh, item.Destination)) {
        QFile::remove(fresh);
        QFile::remove(backup);
        return false;
    }
    return true;
}

void PutBack(const QList<TReplacement>& done) {
    // Items are undone newest first: a file that had an original gets its backup renamed back, and
    // a file that was new is deleted. Failures here are not reported.
    for (auto item = done.rbegin(); item != done.rend(); ++item) {
        if (item->HadOriginal) {
            Rename(item->Destination + BackupSuffix, item->Destination);
        } else {
            QFile::remove(item->Destination);
        }
    }
}

void ClearHandOver(const QString& programFolder) {
    // Staging and list go whether or not the files were installed, so Run finds no list on a later
    // start.
    UpdateSafeFiles::RemoveTree(UpdateHandover::StagingFolder(programFolder));
    QFile::remove(programFolder + QLatin1String(UpdateHandover::ListFileName));
}

// The staged manifest, if it is signed by the maker and newer than the installation.
TUpgradeResult ReadManifest(const QString& programFolder, const QByteArray& publicKey,
                            const QString& installedVersion, TUpdateManifest& manifest) {
    const QString staging = UpdateHandover::StagingFolder(programFolder);
    const QByteArray bytes = UpdateSafeFiles::ReadRegular(staging + QLatin1String(UpdateManifest::FileName),
                                                          UpdateManifest::MaxManifestBytes)
                                 .value_or(QByteArray());
    const QByteArray signature =
        UpdateSafeFiles::ReadRegular(staging + QLatin1String(UpdateManifest::SignatureName),
                                     UpdateSignature::SignatureBytes)
            .value_or(QByteArray());
    // A missing manifest or signature is passed on as empty bytes; every verdict except Valid and
    // NotNewer is reported as Unverified.
    TManifestCheck check = UpdateManifest::Check(bytes, signature, publicKey, QString(), installedVersion);
    switch (check.Verdict) {
    case TManifestVerdict::Valid:
        manifest = std::move(check.Manifest);
        // Here Replaced only means the manifest may be used; Run goes on to Plan.
        return TUpgradeResult::Replaced;
    case TManifestVerdict::NotNewer:
        return TUpgradeResult::NotNewer;
    default:
        return TUpgradeResult::Unverified;
    }
}

// The listed paths must be exactly the manifest's files, none reached through a link, and every
// staged file must have the manifest's size and digest; the replacements in list order.
TUpgradeResult Plan(const QString& programFolder, const QStringList& files, const TUpdateManifest& manifest,
                    QList<TReplacement>& plan) {
    // Equal counts, with every listed path found in the manifest and none listed twice, mean the
    // list names exactly the manifest's files.
    if (files.size() != manifest.Files.size()) {
        return TUpgradeResult::Refused;
    }
    QSet<QString> listed;
    for (const QString& destination : files) {
        const QString relative = UpdateHandover::RelativeInside(programFolder, destination);
        const TManifestFile* entry = manifest.Find(relative);
        // A path missing from the manifest, listed twice, or reached through a link makes the
        // whole list Refused before anything is written.
        if (entry == nullptr || listed.contains(relative) ||
            !UpdateSafeFiles::FreeOfLinks(programFolder, relative)) {
            return TUpgradeResult::Refused;
        }
        listed.insert(relative);
        const std::optional<QByteArray> data = UpdateSafeFiles::ReadRegular(
            UpdateHandover::StagedFilesFolder(programFolder) + relative, entry->Size);
        // A failed read, a wrong size or a wrong digest makes the result Unverified, and the plan
        // is then never installed.
        if (!data || data->size() != entry->Size || UpdateManifest::Digest(*data) != entry->Digest) {
            return TUpgradeResult::Unverified;
        }
        // Executable entries get 0755 and the rest 0644; Destination and HadOriginal are set later
        // by Replace.
        plan << TReplacement{relative, *data, static_cast<mode_t>(entry->Executable ? 0755 : 0644), QString(),
                             false};
    }
    return TUpgradeResult::Replaced;
}

TUpgradeResult Install(const QString& programFolder, QList<TReplacement>& plan) {
    QList<TReplacement> done;
    for (TReplacement& item : plan) {
        // On the first failure the earlier replacements are undone; Replace has already removed
        // its own temporaries after a failed swap.
        if (!Replace(programFolder, item)) {
            PutBack(done);
            return TUpgradeResult::Failed;
        }
        // done receives a copy that carries the Destination and HadOriginal Replace has just set
        // on the plan item.
        done << item;
    }
    // Backups are deleted only once every file is in place, so until then PutBack can still
    // restore each one.
    for (const TReplacement& item : done) {
        QFile::remove(item.Destination + BackupSuffix);
    }
    return TUpgradeResult::Replaced;
}

bool IsPlainName(const QString& name) {
    // The name must stay a single entry in the program folder: "app" passes, while "bin/app", ".."
    // and "." do not.
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String("..") && name != u'.';
}
} // namespace

TUpgradeHooks SystemUpgradeHooks() {
    TUpgradeHooks hooks;
    // The default hooks scan /proc and start the program detached with its own folder as the
    // working folder; WaitMs and PollMs keep their defaults.
    hooks.ProgramRunning = RunningFrom;
    hooks.StartProgram = [](const QString& programPath) {
        return QProcess::startDetached(programPath, {}, QFileInfo(programPath).path());
    };
    return hooks;
}

namespace Upgrade {
TUpgradeResult Run(const QString& programFolder, const QByteArray& publicKey, const QString& installedVersion,
                   const TUpgradeHooks& hooks) {
    const UpdateHandover::TUpdateList list = UpdateHandover::ReadList(programFolder);
    // Returns before waiting, clearing or starting anything when the list is missing or its
    // program name is not a plain name.
    if (!list.Found || !IsPlainName(list.ProgramName)) {
        return TUpgradeResult::NoList;
    }
    const QString programPath = programFolder + list.ProgramName;
    // A program still running after WaitMs leaves every file, the list included, untouched, and
    // nothing is started.
    if (!WaitUntilEnded(programPath, hooks)) {
        return TUpgradeResult::StillRunning;
    }
    TUpdateManifest manifest;
    QList<TReplacement> plan;
    TUpgradeResult result = ReadManifest(programFolder, publicKey, installedVersion, manifest);
    if (result == TUpgradeResult::Replaced) {
        result = Plan(programFolder, list.Files, manifest, plan);
    }
    if (result == TUpgradeResult::Replaced) {
        result = Install(programFolder, plan);
    }
    // Reached for every verification and install result, so staging is cleared and the program
    // restarted even when nothing was installed; StartProgram's result is not checked.
    ClearHandOver(programFolder);
    hooks.StartProgram(programPath);
    return result;
}

QString ResultMessage(TUpgradeResult result) {
    switch (result) {
    case TUpgradeResult::Replaced:
        return QString();
    case TUpgradeResult::NoList:
        return QStringLiteral("There is nothing to update: \"Update.dat\" was not found beside Upgrade.");
    case TUpgradeResult::StillRunning:
        return QStringLiteral("Norvane Lumetra is still running. Close it, then start Upgrade again.");
    case TUpgradeResult::Refused:
    // Refused and Unverified share one message.
    case TUpgradeResult::Unverified:
        return QStringLiteral("The downloaded update could not be verified and was not installed.");
    case TUpgradeResult::NotNewer:
        return QStringLiteral(
            "The downloaded update is not newer than the installed version and was not installed.");
    case TUpgradeResult::Failed:
        return QStringLiteral("The update could not be installed; the previous version has been kept.");
    }
    // Returned only for a value outside the listed results.
    return QString();
}
} // namespace Upgrade
