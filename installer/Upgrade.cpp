#include "Upgrade.h"

#include <unistd.h>

#include <cstdio>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "settings/UpdateHandover.h"
#include "settings/UpdateSignature.h"

namespace {
const QString NewSuffix = QStringLiteral(".upgrade-new");
const QString BackupSuffix = QStringLiteral(".upgrade-backup");

struct TReplacement {
    QString Staged;
    QString Destination;
    bool HadOriginal = false;
};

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
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Writes the new file beside its destination, keeps the old one as a backup (a hard link, so the
// destination never goes missing) and renames the new one over it.
bool Replace(TReplacement& item) {
    const QString fresh = item.Destination + NewSuffix;
    const QString backup = item.Destination + BackupSuffix;
    QFile::remove(fresh);
    QFile::remove(backup);
    QDir().mkpath(QFileInfo(item.Destination).path());
    if (!QFile::copy(item.Staged, fresh)) {
        return false;
    }
    item.HadOriginal = QFileInfo(item.Destination).isFile();
    if (item.HadOriginal) {
        QFile::setPermissions(fresh, QFile::permissions(item.Destination));
        const bool kept = ::link(QFile::encodeName(item.Destination).constData(),
                                 QFile::encodeName(backup).constData()) == 0 ||
                          QFile::copy(item.Destination, backup);
        if (!kept) {
            QFile::remove(fresh);
            return false;
        }
    }
    if (!Rename(fresh, item.Destination)) {
        QFile::remove(fresh);
        return false;
    }
    return true;
}

void PutBack(const QList<TReplacement>& done) {
    for (auto item = done.rbegin(); item != done.rend(); ++item) {
        if (item->HadOriginal) {
            Rename(item->Destination + BackupSuffix, item->Destination);
        } else {
            QFile::remove(item->Destination);
        }
    }
}

void ClearHandOver(const QString& programFolder) {
    QDir(UpdateHandover::StagingFolder(programFolder)).removeRecursively();
    QFile::remove(programFolder + QLatin1String(UpdateHandover::ListFileName));
}

// Every listed path inside the folder and every staged file signed; the replacements in order.
TUpgradeResult Plan(const QString& programFolder, const QStringList& files, const QByteArray& publicKey,
                    QList<TReplacement>& plan) {
    for (const QString& destination : files) {
        const QString staged = UpdateHandover::StagedPath(programFolder, destination);
        if (staged.isEmpty()) {
            return TUpgradeResult::Refused;
        }
        plan << TReplacement{staged, QDir::cleanPath(destination)};
    }
    for (const TReplacement& item : plan) {
        if (!UpdateSignature::VerifyFile(item.Staged, publicKey)) {
            return TUpgradeResult::Unverified;
        }
    }
    return TUpgradeResult::Replaced;
}

bool IsPlainName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String("..") && name != u'.';
}
} // namespace

TUpgradeHooks SystemUpgradeHooks() {
    TUpgradeHooks hooks;
    hooks.ProgramRunning = RunningFrom;
    hooks.StartProgram = [](const QString& programPath) {
        return QProcess::startDetached(programPath, {}, QFileInfo(programPath).path());
    };
    return hooks;
}

namespace Upgrade {
TUpgradeResult Run(const QString& programFolder, const QByteArray& publicKey, const TUpgradeHooks& hooks) {
    const UpdateHandover::TUpdateList list = UpdateHandover::ReadList(programFolder);
    if (!list.Found || !IsPlainName(list.ProgramName)) {
        return TUpgradeResult::NoList;
    }
    const QString programPath = programFolder + list.ProgramName;
    if (!WaitUntilEnded(programPath, hooks)) {
        return TUpgradeResult::StillRunning;
    }
    QList<TReplacement> plan;
    TUpgradeResult result = Plan(programFolder, list.Files, publicKey, plan);
    if (result == TUpgradeResult::Replaced) {
        QList<TReplacement> done;
        for (TReplacement& item : plan) {
            if (!Replace(item)) {
                PutBack(done);
                result = TUpgradeResult::Failed;
                break;
            }
            done << item;
        }
        if (result == TUpgradeResult::Replaced) {
            for (const TReplacement& item : done) {
                QFile::remove(item.Destination + BackupSuffix);
            }
        }
    }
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
    case TUpgradeResult::Unverified:
        return QStringLiteral("The downloaded update could not be verified and was not installed.");
    case TUpgradeResult::Failed:
        return QStringLiteral("The update could not be installed; the previous version has been kept.");
    }
    return QString();
}
} // namespace Upgrade
