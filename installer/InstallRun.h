// The installation run started by "Install": checks the program's libraries, creates the folder,
// writes every payload file in order with its progress, the launchers, "Uninstall.txt" and the
// uninstall entry, and recovers from errors by proposing the documents folder (an administrator
// gets one automatic second attempt there, never a third). Every file is written whole or not at
// all, and a write that fails (a full disk, a running program's folder, no rights) is an error of
// the run, named in its message. Runs on the main thread; it lets the
// window process its events before each file.
#pragma once

#include <chrono>

#include <QString>
#include <QStringList>

#include "InstallPlaces.h"
#include "Payload.h"

class QWidget;

// What the run shows; the wizard implements it.
class TInstallView {
public:
    virtual ~TInstallView() = default;
    virtual void ShowPage(int page) = 0;
    // The destination box and the path labels of the ready and installing pages.
    virtual void SetDestination(const QString& destination, bool alsoPathLabels) = 0;
    virtual void ShowCurrentFile(const QString& path) = 0;
    virtual void SetProgress(int minimum, int maximum, int position) = 0;
    // Processes pending window events.
    virtual void ProcessEvents() = 0;
    // Waits `pause` while processing window events.
    virtual void Wait(std::chrono::milliseconds pause) = 0;
    // The window message boxes are parented to.
    virtual QWidget* MessageParent() = 0;
};

struct TInstallChoices {
    QString Destination; // the destination text of the ready page
    QString MenuFolder;  // relative to the application menu's folder
    bool NoShortcuts = false;
    bool DesktopIcon = true;
};

enum class TInstallOutcome { Finished, BackToDestination, MissingLibraries };

namespace InstallMessages {
QString CreateFolderFailed();
// The message of a failed run; `reason` (what could not be written, and why) follows it when given.
QString InstallationError(const QString& reason = QString());
QString MenuFolderFailed();
// Names the Debian packages that provide the missing libraries.
QString MissingPackages(const QStringList& packages);
} // namespace InstallMessages

class TInstallRun {
public:
    // Borrows all three; they must outlive the run.
    TInstallRun(const TPayload& payload, const TInstallPlaces& places, TInstallView& view)
        : payload_(payload), places_(places), view_(view) {}

    // Between files; 18 ms so that the bar moves visibly, zero in tests and measurements.
    void SetFilePause(std::chrono::milliseconds pause) { filePause_ = pause; }

    TInstallOutcome Run(const TInstallChoices& choices);

    // The installation folder of the last run (with its trailing separator).
    const QString& Folder() const { return folder_; }
    // The lines saved in "Uninstall.txt" by the last finished run.
    const QStringList& Lines() const { return lines_; }

private:
    TInstallOutcome Attempt(const TInstallChoices& choices, bool mayRetry);
    // The run's error handling: one more attempt in the documents folder, or back to the destination page.
    TInstallOutcome Failed(const TInstallChoices& choices, bool mayRetry);
    bool CopyPayload();
    bool SaveListAndEntry();
    void WriteDesktopLauncher();
    void WriteFolderLinesAndMenu(const TInstallChoices& choices);
    void BackToDestination(const QString& message);
    QString IconFile() const;

    const TPayload& payload_;
    const TInstallPlaces& places_;
    TInstallView& view_;
    std::chrono::milliseconds filePause_{18};
    QString folder_;
    QStringList lines_;
    QString failure_; // what the failing step could not do
};
