/*
 * Keeps a tray icon and its context menu for a conversion run, borrowing the run to read and
 * toggle its pause state. The constructor builds the menu and starts at icon index 0 with an empty
 * hint. ShowProgress then swaps icon and tooltip. Show brings the Pause/Resume caption in line
 * with the run before making the icon visible.
 */
#include "shell/RunTray.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include "platform/UserPrompts.h"
#include "shell/ConversionRun.h"
#include "shell/TrayArtwork.h"

TRunTray::TRunTray(TConversionRun& run, std::function<void()> restore, std::function<void()> exit,
                   QObject* parent)
    : QObject(parent), run_(run), restore_(std::move(restore)), exit_(std::move(exit)), menu_(new QMenu) {
    OpenWindowItem = menu_->addAction(QStringLiteral("Open Window"), this, [this] { restore_(); });
    PauseItem = menu_->addAction(QStringLiteral("Pause"), this, &TRunTray::PauseClick);
    ExitItem = menu_->addAction(QStringLiteral("Exit"), this, &TRunTray::ExitClick);
    icon_.setContextMenu(menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A single click (Trigger) or a double click restores the windows; other activations, such
        // as the context click, leave that to the menu.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
            restore_();
        }
    });
    ShowProgress(0, QString());
}

TRunTray::~TRunTray() {
    delete menu_;
}

void TRunTray::ShowProgress(int index, const QString& hint) {
    icon_.setIcon(QIcon(QPixmap::fromImage(TrayIconImage(index))));
    icon_.setToolTip(hint);
}

void TRunTray::Show() {
    PauseItem->setText(run_.IsPaused() ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    icon_.show();
}

void TRunTray::Hide() {
    icon_.hide();
}

void TRunTray::PauseClick() {
    // The new caption names the opposite of the new state: pausing shows "Resume".
    const bool pause = !run_.IsPaused();
    run_.PauseFromTray(pause);
    PauseItem->setText(pause ? QStringLiteral("Resume") : QStringLiteral("Pause"));
}

void TRunTray::ExitClick() {
    if (run_.IsWorking()) {
        // The run is paused while the question is open. The earlier state is kept so that
        // answering no resumes only a run that was running before.
        const bool wasPaused = run_.IsPaused();
        run_.Pause();
        const bool stop =
            Prompts().AskYesNo(nullptr,
                               QStringLiteral("Are you sure to stop converting?\nUnfinished-conversion "
                                              "file in some formats cannot be played properly."),
                               QStringLiteral("Warning"), TPromptIcon::Warning);
        if (!stop) {
            if (!wasPaused) {
                run_.Resume();
            }
            return;
        }
        run_.Stop();
    }
    // Reached after a stop, or at once when no run is working.
    exit_();
}
