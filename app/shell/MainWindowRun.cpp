// The main window's part of the conversion run: the run command, the tray and the output folder.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include "media/MediaEngine.h"
#include "output/EngineCapabilities.h"
#include "platform/ForceForeground.h"
#include "platform/UserPrompts.h"
#include "settings/OptionForm.h"
#include "settings/Settings.h"
#include "shell/ConversionRun.h"
#include "shell/MainWindow.h"
#include "shell/RunProgress.h"
#include "shell/RunTray.h"
#include "shell/VideoListView.h"
#include "shell/windows/LogWindow.h"
#include "widgets/WindowPlacement.h"

void TForm1::CreateRun(TMediaEngine& engine) {
    TRunHooks hooks;
    hooks.Options = [this] {
        const auto* options = qobject_cast<Toption_form*>(windows_.Options);
        return options != nullptr ? options->Values() : TOptionValues{};
    };
    hooks.OutputFolder = [this] { return TSettingsStore(programFolder_).Read(SettingKeys::OutputDIR); };
    completionSound_ = engine.NewWaveSound();
    // Nothing is reported when the sound cannot be played.
    hooks.PlaySound = [this](const QString& waveFile) { completionSound_->Play(waveFile); };
    hooks.ShowTray = [this](int index, const QString& hint) { tray_->ShowProgress(index, hint); };
    hooks.SendToTray = [this] { SendToTray(); };
    hooks.RestoreFromTray = [this] { RestoreFromTray(); };
    // Like a timer: the window closes once the run's end has been handled.
    hooks.CloseProgram = [this] { QTimer::singleShot(0, this, &QWidget::close); };
    hooks.Power = power_.get();
    hooks.DataFolder = programFolder_ + QStringLiteral("Data");
    hooks.ListChanged = [this] { list_->update(); };
    run_ = std::make_unique<TConversionRun>(engine, *FFEncoder, state_, std::move(hooks),
                                            CapabilitiesOf(engine));
    tray_ = new TRunTray(
        *run_, [this] { RestoreFromTray(); }, [this] { ExitFromTray(); }, this);
}

void TForm1::StartWatermarkingClick() {
    if (adding_) {
        return;
    }
    // The encoder's hook shares the layers and the effect pass with the player's video thread, so
    // that thread must have ended, not merely been told to.
    FFPlayer->Stop(true);
    ShowRunTip();
    run_->BeginRun();
    if (windows_.Log != nullptr) {
        windows_.Log->Clear();
    }
    if (state_.LayerList.empty() && !AnyEffectOn(state_.EffectSettings) &&
        !Prompts().AskOkCancel(
            this,
            QStringLiteral("No any changes, if you just would like to convert video format, "
                           "please click \"Ok\".\nIf you would like to add watermark to your "
                           "video, please click \"Cancel\" to back to main interface."),
            QStringLiteral("Tips"), TPromptIcon::Question)) {
        return;
    }
    ShowCentredModal(windows_.Output);
    ReportFailedFiles();
}

void TForm1::ShowRunTip() {
    if (windows_.RunTip == nullptr) {
        return;
    }
    windows_.RunTip->move(CentredOver(frameGeometry(), windows_.RunTip->size()));
    windows_.RunTip->exec();
}

void TForm1::ReportFailedFiles() {
    const QStringList report = FailureReportLines(run_->FailedFiles());
    if (report.isEmpty() || windows_.Log == nullptr) {
        return;
    }
    // The report goes above whatever the log holds.
    QTextCursor top(windows_.Log->Memo1->document());
    top.movePosition(QTextCursor::Start);
    const bool hadText = !windows_.Log->Memo1->document()->isEmpty();
    top.insertText(report.join(QLatin1Char('\n')) + (hadText ? QStringLiteral("\n") : QString()));
    windows_.Log->ScrollToCaret();
    windows_.Log->show();
}

void TForm1::OpenOutputFolderClick() {
    run_->OpenDestinationFolder();
}

// The run goes on in the background: every window of the program is hidden and the tray shows
// the progress. A desktop without a tray could never bring hidden windows back, so there they
// are minimised instead.
void TForm1::SendToTray() {
    sentToTray_.clear();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            sentToTray_ << window;
        }
    }
    if (!tray_->Available()) {
        for (const QPointer<QWidget>& window : std::as_const(sentToTray_)) {
            window->showMinimized();
        }
        return;
    }
    tray_->Show();
    for (const QPointer<QWidget>& window : std::as_const(sentToTray_)) {
        window->hide();
    }
}

namespace {

void ShowUnminimised(QWidget* window) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
}

} // namespace

// Every window comes back together: a modal dialog left hidden would leave the main window
// usable under it.
void TForm1::RestoreFromTray() {
    if (!tray_->IsShown() && sentToTray_.isEmpty()) {
        return;
    }
    tray_->Hide();
    ShowUnminimised(this);
    for (const QPointer<QWidget>& window : std::as_const(sentToTray_)) {
        if (window != nullptr && window != this) {
            ShowUnminimised(window);
            window->raise();
            window->activateWindow();
        }
    }
    sentToTray_.clear();
}

void TForm1::BringForward() {
    RestoreFromTray();
    QWidget* modal = QApplication::activeModalWidget();
    ForceForeground(modal != nullptr ? modal : this);
}

void TForm1::ExitFromTray() {
    RestoreFromTray();
    if (windows_.Output != nullptr) {
        windows_.Output->reject();
    }
    close();
}
