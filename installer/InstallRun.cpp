/*
 * Drives an installation from the wizard's ready page to its finished page. Run checks the
 * libraries, then Attempt creates the folder, copies the payload through FileWriting, writes the
 * optional desktop launcher and the menu launchers, and saves the uninstall list and the registry
 * entry. lines_ gathers every path the uninstaller later removes, in the order they are made, and
 * failure_ holds the reason of the step that failed; Attempt resets both. A failure either retries
 * once in the fallback destination or sends the wizard back to its destination page.
 */
#include "InstallRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FileWriting.h"
#include "Launcher.h"
#include "LibraryCheck.h"
#include "ProductSettings.h"
#include "RegistryFile.h"
#include "UninstallList.h"
#include "WizardLogic.h"
#include "platform/UserPrompts.h"

namespace InstallMessages {
QString CreateFolderFailed() {
    return QStringLiteral(
        "Create folder failed ! \nPlease check your system privileges,if you don't convinced "
        "that,you can setup to recommended directory.");
}

QString InstallationError(const QString& reason) {
    const QString text = QStringLiteral("An installation error has occurred. This may be caused by\n"
                                        "corrupted/damaged setup file, or insufficient privileges.\n"
                                        "Software will auto choosing another installation directory\n"
                                        "to continue.\n"
                                        "\n"
                                        "If you still would like to install to original folder,\n"
                                        "please ensure you run the installer with administrator\n"
                                        "privileges (right click and select Run as administrator).");
    // Without a reason the text stands alone; with one, a blank line separates the two.
    return reason.isEmpty() ? text : text + QStringLiteral("\n\n") + reason;
}

QString MenuFolderFailed() {
    return QStringLiteral("Error! Can not create Start Menu Folder!");
}

QString MissingPackages(const QStringList& packages) {
    return QStringLiteral("Norvane Lumetra needs libraries that are not installed on this computer.\n"
                          "Please install these Debian packages and run Setup again:\n\n"
                          "apt install ") +
           packages.join(u' ');
}
} // namespace InstallMessages

namespace {
// Page indexes of the wizard, passed to TInstallView::ShowPage.
constexpr int InstallingPage = 6;
constexpr int FinishedPage = 7;
constexpr int DestinationPage = 2;
} // namespace

TInstallOutcome TInstallRun::Run(const TInstallChoices& choices) {
    const QStringList missing = LibraryCheck::MissingPackages(payload_.Index().Libraries);
    if (!missing.isEmpty()) {
        Prompts().ShowMessage(view_.MessageParent(), InstallMessages::MissingPackages(missing),
                              QStringLiteral("Tips"), TPromptIcon::Error);
        return TInstallOutcome::MissingLibraries;
    }
    // Only an administrator's run may retry, so mayRetry starts as places_.Administrator.
    return Attempt(choices, places_.Administrator);
}

TInstallOutcome TInstallRun::Attempt(const TInstallChoices& choices, bool mayRetry) {
    // folder_ ends with a separator, which is why later code appends file names to it directly.
    folder_ = WizardLogic::InstallFolder(choices.Destination);
    if (!QDir().mkpath(folder_)) {
        BackToDestination(InstallMessages::CreateFolderFailed());
        return TInstallOutcome::BackToDestination;
    }
    view_.ShowPage(InstallingPage);
    // The bar runs from 1 to the entry count; CopyPayload advances it after each file, so with 40
    // entries it reaches 40 after the last one.
    view_.SetProgress(1, int(payload_.Index().Entries.size()), 1);
    // These folders are made before any file is written, each refused if a link on the way leads
    // out of folder_.
    for (const QString& folder : UninstallList::CreatedFolders()) {
        FileWriting::MakeFolderInside(folder_, folder);
    }
    // Each attempt starts a fresh list headed by the title line, so nothing from a failed first
    // attempt reaches the retry's list.
    lines_ = QStringList{QLatin1String(UninstallList::Title)};
    failure_.clear();
    if (!CopyPayload()) {
        return Failed(choices, mayRetry);
    }
    if (choices.DesktopIcon) {
        WriteDesktopLauncher();
    }
    WriteFolderLinesAndMenu(choices);
    // The list is saved only once every launcher has been added to it.
    if (!SaveListAndEntry()) {
        return Failed(choices, mayRetry);
    }
    view_.ShowPage(FinishedPage);
    return TInstallOutcome::Finished;
}

// The retry passes mayRetry as false, so there are at most two attempts, and a second failure
// always goes back to the destination page.
TInstallOutcome TInstallRun::Failed(const TInstallChoices& choices, bool mayRetry) {
    if (mayRetry) {
        // An administrator's installation moves on to the documents folder once, by itself.
        TInstallChoices retry = choices;
        retry.Destination = WizardLogic::FallbackDestination(places_);
        // The destination box and the path labels show the new folder before the second attempt
        // writes to it.
        view_.SetDestination(retry.Destination, true);
        return Attempt(retry, false);
    }
    BackToDestination(InstallMessages::InstallationError(failure_));
    return TInstallOutcome::BackToDestination;
}

bool TInstallRun::CopyPayload() {
    int position = 0;
    for (const TPayloadEntry& entry : payload_.Index().Entries) {
        // Events are processed before each file, so the window stays responsive during a long
        // copy.
        view_.ProcessEvents();
        const auto bytes = payload_.Read(entry);
        const QString target = folder_ + entry.Name;
        // No data means the entry's range lies outside the setup file; the run stops and names the
        // entry.
        if (!bytes) {
            failure_ = QStringLiteral("The setup file holds no data for %1.").arg(entry.Name);
            return false;
        }
        // WriteInside fills failure_ with its own reason when it refuses or fails.
        if (!FileWriting::WriteInside(folder_, entry.Name, *bytes, entry.Executable, &failure_)) {
            return false;
        }
        view_.ShowCurrentFile(target);
        // Only files written whole enter the list, so an uninstallation removes nothing this run
        // did not write.
        lines_ << target;
        view_.SetProgress(1, int(payload_.Index().Entries.size()), ++position);
        // A zero pause, as in tests, skips the wait entirely.
        if (filePause_.count() > 0) {
            view_.Wait(filePause_);
        }
    }
    // The list names itself so the uninstaller removes it too, although SaveListAndEntry writes it
    // only later.
    lines_ << folder_ + QLatin1String(InstallNames::UninstallList);
    return true;
}

bool TInstallRun::SaveListAndEntry() {
    if (!UninstallList::Save(folder_ + QLatin1String(InstallNames::UninstallList), lines_, &failure_)) {
        return false;
    }
    // places_.Config is the shared config folder for an administrator, so the entry then serves
    // every user.
    TRegistryFile registry(TRegistryFile::PathIn(places_.Config));
    if (!registry.WriteValues(QLatin1String(UninstallEntry::Key), UninstallEntry::Values(folder_))) {
        failure_ = registry.Error();
        return false;
    }
    return true;
}

// Empty when the payload holds no icon, and launchers then leave out their Icon line.
QString TInstallRun::IconFile() const {
    return payload_.Find(QLatin1String(InstallNames::IconFile))
               ? folder_ + QLatin1String(InstallNames::IconFile)
               : QString();
}

void TInstallRun::WriteDesktopLauncher() {
    // Written whole under a temporary name and renamed, so an old launcher of that name is replaced whole.
    const QString launcher =
        places_.Desktop + u'/' + QLatin1String(InstallNames::Product) + QStringLiteral(".desktop");
    QDir().mkpath(places_.Desktop);
    // A desktop launcher that cannot be written is dropped without a message; it is not listed,
    // and the installation still finishes.
    try {
        Launcher::WriteShortcut(folder_ + QLatin1String(InstallNames::Program), launcher, IconFile(),
                                folder_);
    } catch (const TLauncherError&) {
        return;
    }
    lines_ << launcher;
}

void TInstallRun::WriteFolderLinesAndMenu(const TInstallChoices& choices) {
    // Dropping the trailing separator avoids a doubled slash: a folder "/opt/A/" gives lines
    // ending in "/opt/A/" followed by each listed folder.
    const QString folderWithoutSeparator = folder_.chopped(1);
    for (const QString& folder : UninstallList::ListedFolders()) {
        lines_ << QLatin1String(UninstallList::DirMark) + folderWithoutSeparator + u'/' + folder;
    }
    lines_ << QLatin1String(UninstallList::SubDirMark) + folder_;
    if (choices.NoShortcuts) {
        return;
    }
    QString relative = choices.MenuFolder;
    // A leading slash is removed so the menu folder stays relative; "/Tools" becomes "Tools" under
    // places_.Applications.
    if (relative.startsWith(u'/')) {
        relative.remove(0, 1);
    }
    QString menuFolder = places_.Applications + u'/' + relative;
    if (!menuFolder.endsWith(u'/')) {
        menuFolder += u'/';
    }
    // The menu folder must stay inside the application menu's folder.
    if (relative.split(u'/').contains(QStringLiteral("..")) || !QDir().mkpath(menuFolder)) {
        Prompts().ShowMessage(view_.MessageParent(), InstallMessages::MenuFolderFailed(),
                              QStringLiteral("Tips"), TPromptIcon::Error);
        return;
    }
    const QString product = QLatin1String(InstallNames::Product);
    const QString web = menuFolder + product + QStringLiteral(" on the web.desktop");
    const QString uninstall = menuFolder + QStringLiteral("Uninstall.desktop");
    const QString help = menuFolder + QStringLiteral("Help.desktop");
    const QString program = menuFolder + product + QStringLiteral(".desktop");
    try {
        // A build without the maker's web site has no page to link to.
        if (!ProductSettings::HomePage().isEmpty()) {
            Launcher::WriteShortcut(ProductSettings::HomePage(), web, QString(), folder_);
        }
        Launcher::WriteShortcut(folder_ + QLatin1String(InstallNames::Uninstaller), uninstall, IconFile(),
                                folder_);
        Launcher::WriteShortcut(folder_ + QLatin1String(InstallNames::HelpFile), help, QString(), folder_);
        Launcher::WriteShortcut(folder_ + QLatin1String(InstallNames::Program), program, IconFile(), folder_);
    } catch (const TLauncherError&) {
        // The ones written are not listed, so they cannot stay behind an uninstallation.
        for (const QString& launcher : {web, uninstall, help, program}) {
            QFile::remove(launcher);
        }
        return;
    }
    // Launchers are listed only after all of them were written; the web launcher is listed only
    // when a home page made it exist.
    lines_ << program << help << uninstall;
    if (!ProductSettings::HomePage().isEmpty()) {
        lines_ << web;
    }
    lines_ << QLatin1String(UninstallList::SubDirMark) + menuFolder;
}

void TInstallRun::BackToDestination(const QString& message) {
    Prompts().ShowMessage(view_.MessageParent(), message, QStringLiteral("Tips"), TPromptIcon::Error);
    view_.ShowPage(DestinationPage);
    // An ordinary user is offered the fallback destination; an administrator's destination box is
    // left as it was.
    if (!places_.Administrator) {
        view_.SetDestination(WizardLogic::FallbackDestination(places_), false);
    }
}
