/*
 * Turns the lines of the uninstall list into a plan, carries it out and removes the uninstall
 * entry. Run loads the list, checks write access to the installation folder and asks for
 * confirmation before Plan sorts each line into files to delete, folders to try to remove, or
 * refused items. A single refused item stops the run before anything is deleted. Otherwise
 * CarryOut deletes the files first and then removes the folders deepest first, so each folder can
 * be empty when its turn comes. Folders added by PlanTidying are never reported when they stay.
 */
#include "Uninstaller.h"

#include <unistd.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FileWriting.h"
#include "Launcher.h"
#include "RegistryFile.h"
#include "UninstallList.h"
#include "platform/UserPrompts.h"

namespace Uninstaller {

namespace {

QString WithoutTrailingSeparator(const QString& path) {
    // A lone "/" is kept as it is; "/opt/app/" becomes "/opt/app".
    return path.size() > 1 && path.endsWith(u'/') ? path.chopped(1) : path;
}

// An absolute path without "." or ".." parts.
bool IsClean(const QString& path) {
    // cleanPath drops ".", ".." and doubled separators, so any of them breaks the equality:
    // "/opt/app/../etc" cleans to "/opt/etc" and is refused.
    return path.startsWith(u'/') && QDir::cleanPath(path) == WithoutTrailingSeparator(path);
}

// `path` is `root` itself or lies inside it once links on the way are resolved; its last part is
// never followed.
bool IsInside(const QString& path, const QString& root) {
    if (root.isEmpty()) {
        return false;
    }
    const QString bare = WithoutTrailingSeparator(path);
    if (FileWriting::ResolvesInside(root, bare)) {
        return true;
    }
    // Otherwise the path may still be the root itself: it must exist, must not be a link, and must
    // have the root's canonical path.
    const QFileInfo info(bare);
    return !info.isSymLink() && info.exists() &&
           info.canonicalFilePath() == QFileInfo(root).canonicalFilePath();
}

// A link whose target (followed to its end) is not inside `folder`.
bool LeadsOut(const QString& path, const QString& folder) {
    const QFileInfo info(path);
    if (!info.isSymLink()) {
        return false;
    }
    const QString resolved = info.canonicalFilePath();
    // canonicalFilePath is empty for a dangling link, so the link's own target is checked instead.
    return !FileWriting::ResolvesInside(folder, resolved.isEmpty() ? info.symLinkTarget() : resolved);
}

bool Exists(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so isSymLink makes broken links
    // count as present and get removed.
    return info.exists() || info.isSymLink();
}

bool IsLauncherName(const QString& path) {
    return path.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive);
}

void PlanFile(const QString& path, const QString& folder, TUninstallPlan& plan) {
    if (IsInside(path, folder)) {
        (LeadsOut(path, folder) ? plan.Refused : plan.Files) << path;
        return;
    }
    // Outside the folder only our own launchers go; one already deleted is nothing to do.
    switch (Launcher::Inspect(path, folder)) {
    case TLauncherKind::Ours:
        plan.Files << path;
        break;
    case TLauncherKind::Missing:
        // When Inspect reports Missing, a name ending in .desktop (any case) is skipped; any other
        // missing name outside the folder is refused.
        if (!IsLauncherName(path)) {
            plan.Refused << path;
        }
        break;
    case TLauncherKind::Other:
        plan.Refused << path;
        break;
    }
}

void PlanFolder(const QString& path, const QString& folder, const TInstallPlaces& places,
                TUninstallPlan& plan) {
    const QString bare = WithoutTrailingSeparator(path);
    if (IsInside(bare, folder)) {
        plan.Folders << TPlannedFolder{bare, true};
        return;
    }
    // The menu folder, and the folders above it that were made for it, below the menu's root.
    if (places.Applications.isEmpty() || !FileWriting::ResolvesInside(places.Applications, bare)) {
        plan.Refused << path;
        return;
    }
    plan.Folders << TPlannedFolder{bare, true};
    // Parents join unlisted while they stay inside the root: for a menu folder R/A/B below root R,
    // R/A/B is listed and R/A is added unlisted, so R/A goes only when empty and is never
    // reported.
    for (QString parent = QFileInfo(bare).path(); FileWriting::ResolvesInside(places.Applications, parent);
         parent = QFileInfo(parent).path()) {
        plan.Folders << TPlannedFolder{parent, false};
    }
}

// Folders the installation made without listing them, removed only when nothing is left in them.
void PlanTidying(const QString& folder, TUninstallPlan& plan) {
    for (const QString& unlisted : UninstallList::UnlistedFolders()) {
        // folder ends with its separator, so concatenation gives a full path such as
        // "/opt/app/Example/User".
        plan.Folders << TPlannedFolder{folder + unlisted, false};
    }
    const QFileInfo parent(WithoutTrailingSeparator(folder));
    // For "/opt/M/App/", parent.path() is "/opt/M", and its name M is compared with the maker and
    // product names.
    const QString parentName = QFileInfo(parent.path()).fileName();
    if (parentName == QLatin1String(InstallNames::Maker) ||
        parentName == QLatin1String(InstallNames::Product)) {
        plan.Folders << TPlannedFolder{parent.path(), false};
    }
}

void SortDeepestFirst(QList<TPlannedFolder>& folders) {
    QList<TPlannedFolder> unique;
    for (const TPlannedFolder& folder : std::as_const(folders)) {
        // A duplicate merges into the first entry for that path, which stays listed if any copy
        // was listed, so a tidy-up entry cannot hide a listed folder.
        const auto same = std::find_if(unique.begin(), unique.end(), [&](const TPlannedFolder& other) {
            return other.Path == folder.Path;
        });
        if (same == unique.end()) {
            unique << folder;
        } else {
            same->Listed = same->Listed || folder.Listed;
        }
    }
    // Depth is the count of '/', so "/a/b/c" (3) sorts before "/a/b" (2); stable_sort keeps list
    // order among folders of equal depth.
    std::stable_sort(unique.begin(), unique.end(), [](const TPlannedFolder& a, const TPlannedFolder& b) {
        return a.Path.count(u'/') > b.Path.count(u'/');
    });
    folders = unique;
}

} // namespace

TUninstallPlan Plan(const QStringList& lines, const QString& folder, const TInstallPlaces& places) {
    TUninstallPlan plan;
    const QString dirMark = QLatin1String(UninstallList::DirMark);
    const QString subDirMark = QLatin1String(UninstallList::SubDirMark);
    // mid(1) skips the title line that Load checked; blank lines are ignored.
    for (const QString& line : lines.mid(1)) {
        if (line.isEmpty()) {
            continue;
        }
        const bool isFolder = line.startsWith(dirMark) || line.startsWith(subDirMark);
        // Only the mark is stripped: "<DIR>/opt/app/Data" gives "/opt/app/Data", and a <SDIR> path
        // keeps its trailing separator until PlanFolder drops it.
        const QString path = line.startsWith(subDirMark) ? line.mid(subDirMark.size())
                             : isFolder                  ? line.mid(dirMark.size())
                                                         : line;
        // An unclean path is refused whatever its kind, before any test touches the file system.
        if (!IsClean(path)) {
            plan.Refused << path;
        } else if (isFolder) {
            PlanFolder(path, folder, places, plan);
        } else {
            PlanFile(path, folder, plan);
        }
    }
    PlanTidying(folder, plan);
    SortDeepestFirst(plan.Folders);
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
    for (const TPlannedFolder& folder : plan.Folders) {
        // rmdir removes only empty folders and never a link to one.
        if (Exists(folder.Path) && !QDir().rmdir(folder.Path) && folder.Listed) {
            report.Kept << folder.Path;
        }
    }
    return report;
}

void RemoveEntry(const QString& folder, const TInstallPlaces& places) {
    TRegistryFile registry(TRegistryFile::PathIn(places.Config));
    const QString key = QLatin1String(UninstallEntry::Key);
    // Only an entry whose InstallLocation equals this folder is removed, so an entry naming
    // another folder stays.
    if (registry.ReadValue(key, QStringLiteral("InstallLocation")) == folder) {
        registry.RemoveKey(key);
    }
}

bool MayChange(const QString& folder) {
    // access checks against the real user: without write and search permission on the folder,
    // entries in it cannot be removed.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString ConfirmQuestion() {
    return QStringLiteral(
        "Are you sure you want to completely remove Norvane Lumetra and all of its components?");
}

QString RefusedMessage(const QStringList& refused) {
    return QStringLiteral("Uninstall.txt names items that Norvane Lumetra did not install: files outside "
                          "its folder, links leading out of it or launchers of other programs. Nothing "
                          "was removed.\n\n") +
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

QString NeedsAdministratorMessage(const QString& folder) {
    return QStringLiteral("Norvane Lumetra was installed for all users in\n%1\n\nRemoving it needs "
                          "administrator rights: please run the uninstaller as root (for example with "
                          "sudo). Nothing was removed.")
        .arg(folder);
}

int Run(const QString& folder, const TInstallPlaces& places) {
    const QString caption = QStringLiteral("Uninstall");
    const auto lines = UninstallList::Load(folder + QLatin1String(InstallNames::UninstallList));
    if (!lines) {
        Prompts().ShowMessage(nullptr, MissingListMessage(), caption, TPromptIcon::Error);
        return 1;
    }
    // Access is checked before the question, so a user who cannot change the folder is never
    // asked.
    if (!MayChange(folder)) {
        Prompts().ShowMessage(nullptr, NeedsAdministratorMessage(folder), caption, TPromptIcon::Error);
        return 1;
    }
    if (!Prompts().AskYesNo(nullptr, ConfirmQuestion(), caption, TPromptIcon::Question)) {
        return 0;
    }
    const TUninstallPlan plan = Plan(*lines, folder, places);
    // One refused item returns 1 with nothing removed, even though the user already confirmed.
    if (!plan.Refused.isEmpty()) {
        Prompts().ShowMessage(nullptr, RefusedMessage(plan.Refused), caption, TPromptIcon::Error);
        return 1;
    }
    const TUninstallReport report = CarryOut(plan);
    // The entry is removed even when some items were kept.
    RemoveEntry(folder, places);
    Prompts().ShowMessage(nullptr, DoneMessage(report), caption, TPromptIcon::Information);
    return 0;
}

} // namespace Uninstaller
