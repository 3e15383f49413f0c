#include "Uninstaller.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FileWriting.h"
#include "RegistryFile.h"
#include "UninstallList.h"
#include "platform/UserPrompts.h"

namespace Uninstaller {

namespace {

QString WithoutTrailingSeparator(const QString& path) {
    return path.size() > 1 && path.endsWith(u'/') ? path.chopped(1) : path;
}

// An absolute path without "." or ".." parts that is `root` itself or lies inside it once links on
// the way are resolved.
bool IsInside(const QString& path, const QString& root) {
    const QString bare = WithoutTrailingSeparator(path);
    if (root.isEmpty() || !path.startsWith(u'/') || QDir::cleanPath(path) != bare) {
        return false;
    }
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (!canonicalRoot.isEmpty() && QFileInfo(bare).canonicalFilePath() == canonicalRoot) {
        return true;
    }
    return FileWriting::ResolvesInside(root, bare);
}

bool IsAllowed(const QString& path, const QString& folder, const TInstallPlaces& places) {
    return IsInside(path, folder) || IsInside(path, places.Applications) || IsInside(path, places.Desktop);
}

bool Exists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

TUninstallPlan Plan(const QStringList& lines, const QString& folder, const TInstallPlaces& places) {
    TUninstallPlan plan;
    const QString dirMark = QLatin1String(UninstallList::DirMark);
    const QString subDirMark = QLatin1String(UninstallList::SubDirMark);
    for (const QString& line : lines.mid(1)) {
        if (line.isEmpty()) {
            continue;
        }
        const bool isFolder = line.startsWith(dirMark) || line.startsWith(subDirMark);
        const QString path = line.startsWith(subDirMark) ? line.mid(subDirMark.size())
                             : isFolder                  ? line.mid(dirMark.size())
                                                         : line;
        if (!IsAllowed(path, folder, places)) {
            plan.Refused << path;
        } else if (isFolder) {
            plan.Folders << WithoutTrailingSeparator(path);
        } else {
            plan.Files << path;
        }
    }
    std::stable_sort(plan.Folders.begin(), plan.Folders.end(),
                     [](const QString& a, const QString& b) { return a.count(u'/') > b.count(u'/'); });
    return plan;
}

TUninstallReport CarryOut(const TUninstallPlan& plan) {
    TUninstallReport report;
    for (const QString& file : plan.Files) {
        // QFile::remove unlinks: a link goes, what it points to stays.
        if (Exists(file) && !QFile::remove(file)) {
            report.Kept << file;
        }
    }
    for (const QString& folder : plan.Folders) {
        // rmdir removes only empty folders and never a link to one.
        if (Exists(folder) && !QDir().rmdir(folder)) {
            report.Kept << folder;
        }
    }
    return report;
}

void RemoveEntry(const QString& folder, const TInstallPlaces& places) {
    TRegistryFile registry(TRegistryFile::PathIn(places.Config));
    const QString key = QLatin1String(UninstallEntry::Key);
    if (registry.ReadValue(key, QStringLiteral("InstallLocation")) == folder) {
        registry.RemoveKey(key);
    }
}

QString ConfirmQuestion() {
    return QStringLiteral(
        "Are you sure you want to completely remove Norvane Lumetra and all of its components?");
}

QString RefusedMessage(const QStringList& refused) {
    return QStringLiteral("Uninstall.txt names items outside the installation folder and the launcher "
                          "folders. Nothing was removed.\n\n") +
           refused.join(u'\n');
}

QString DoneMessage(const TUninstallReport& report) {
    QString text = QStringLiteral("Norvane Lumetra was successfully removed from your computer.");
    if (!report.Kept.isEmpty()) {
        text += QStringLiteral(
                    "\n\nThese items were kept (they hold your own files or could not be removed):\n") +
                report.Kept.join(u'\n');
    }
    return text;
}

QString MissingListMessage() {
    return QStringLiteral("Can not read Uninstall.txt beside the uninstaller. Nothing was removed.");
}

int Run(const QString& folder, const TInstallPlaces& places) {
    const QString caption = QStringLiteral("Uninstall");
    const auto lines = UninstallList::Load(folder + QLatin1String(InstallNames::UninstallList));
    if (!lines) {
        Prompts().ShowMessage(nullptr, MissingListMessage(), caption, TPromptIcon::Error);
        return 1;
    }
    if (!Prompts().AskYesNo(nullptr, ConfirmQuestion(), caption, TPromptIcon::Question)) {
        return 0;
    }
    const TUninstallPlan plan = Plan(*lines, folder, places);
    if (!plan.Refused.isEmpty()) {
        Prompts().ShowMessage(nullptr, RefusedMessage(plan.Refused), caption, TPromptIcon::Error);
        return 1;
    }
    const TUninstallReport report = CarryOut(plan);
    RemoveEntry(folder, places);
    Prompts().ShowMessage(nullptr, DoneMessage(report), caption, TPromptIcon::Information);
    return 0;
}

} // namespace Uninstaller
