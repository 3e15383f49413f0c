/*
 * Implements the main window and the commands of its video list. The constructor builds a fixed
 * 850 × 560 picture surface and then the menus, buttons, list and keys, and it starts with every
 * video command disabled. File dialogs, folders and drops all lead to AddAndReport. AddAndReport
 * sets adding_ while files are probed, so other list commands, editors and a close wait until it
 * ends; it then reports and selects the last video. Selecting, removing and clearing change state_
 * through shared helpers and then bring the list, buttons and preview into line. An
 * application-wide event filter turns wheel turns anywhere in the window into list scrolling.
 */
#include "shell/MainWindow.h"

#include <exception>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScreen>
#include <QUrl>
#include <QWheelEvent>

#include "editors/DroppedPictures.h"
#include "media/MediaEngine.h"
#include "platform/PowerControl.h"
#include "platform/UserPrompts.h"
#include "settings/ProductInfo.h"
#include "settings/Settings.h"
#include "settings/SettingsWriteGuard.h"
#include "settings/UpdateCheck.h"
#include "shell/ConversionRun.h"
#include "shell/DisplayPanel.h"
#include "shell/GeneralError.h"
#include "shell/ListGeometry.h"
#include "shell/MainArtwork.h"
#include "shell/RunTray.h"
#include "shell/ShellLinks.h"
#include "shell/VideoAdding.h"
#include "shell/VideoFileFilters.h"
#include "shell/VideoInfoDialog.h"
#include "shell/VideoListView.h"
#include "shell/VideoSelection.h"
#include "widgets/WindowPlacement.h"
#include "widgets/ZemButton.h"

namespace {

// The background image and the central label are both this size, and the fixed-size layout keeps
// the window at it.
const QSize kClientSize(850, 560);
const QString kTipsCaption = QStringLiteral("Tips");

// Only local files are kept, in native separator form; an empty result makes dragEnterEvent refuse
// the drag.
QStringList LocalFiles(const QMimeData* data) {
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            paths << QDir::toNativeSeparators(url.toLocalFile());
        }
    }
    return paths;
}

// Uses the primary screen's full geometry, whichever screen the window is on.
QPoint CentredOnPrimaryScreen(QSize window) {
    return CentredOnScreen(QGuiApplication::primaryScreen()->geometry(), window);
}

} // namespace

// The order of construction matters. CreateMenus makes the Edit and Tools actions that the buttons
// forward to. CreateButtons makes the snap menu items that ReadSnapSetting checks. CreateKeys
// needs the list and the Play and Pause buttons.
TForm1::TForm1(TMediaEngine& engine, const QString& programFolder, std::unique_ptr<TPowerControl> power)
    : programFolder_(programFolder), FFDecoder(engine.NewDecoder()), FFEncoder(engine.NewEncoder()),
      FFPlayer(engine.NewPlayer()) {
    setWindowTitle(QStringLiteral("Norvane Lumetra"));
    setAcceptDrops(true);
    state_.Closing = false;
    // Wheel turns anywhere on the window scroll the list.
    qApp->installEventFilter(this);

    const QImage background = MainWindowBackground(kClientSize);
    auto* surface = new QLabel(this);
    surface->setPixmap(QPixmap::fromImage(background));
    surface->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    surface->setFixedSize(kClientSize);
    setCentralWidget(surface);
    CreateMenus();
    CreateButtons(surface);
    CreateList(surface, background);
    CreateKeys();
    // The window then takes its size from the layout (the fixed surface plus the menu bar), and
    // the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize(); // the native window starts at its final size
    ReadSnapSetting();

    // No video is listed yet, so the list commands, Play and Snap start disabled and the preview
    // picture is hidden.
    SetVideoCommandsEnabled(false);
    ShowPlayerStopped();
    Play_Button->setEnabled(false);
    Snap_Button->setEnabled(false);
    HidePreviewDisplay();
    BindPlayer();
    // A null power control means the logind one is used.
    power_ = power ? std::move(power) : NewLogindPowerControl();
    CreateRun(engine);
}

TForm1::~TForm1() {
    // Removed first, so no event reaches eventFilter while the members below are torn down.
    qApp->removeEventFilter(this);
    // The encoder's handlers and hook go before the lists they read.
    FFEncoder->SetOnProgress(nullptr);
    FFEncoder->SetOnTerminate(nullptr);
    FFEncoder->SetOnVideoInputHook(nullptr);
    // Stopped only after its handlers are cleared, so stopping cannot call back into the window.
    FFEncoder->Stop();
    DetachPlayer();
    state_.FrameBitmap = TFastBMP();
    state_.VideoList.clear();
    state_.LayerList.clear();
}

// --- adding -------------------------------------------------------------------------------------

void TForm1::AddFiles(const QStringList& paths) {
    AddAndReport(paths, false);
}

void TForm1::AddFolder(const QString& folder) {
    AddAndReport(FolderVideoCandidates(folder), true);
}

void TForm1::AddFilesClick() {
    // ProbeWhileBusy pumps events, so this slot can be reached during an add; it then opens no
    // dialog.
    if (adding_) {
        return;
    }
    // An empty folder (none stored, or gone) lets the dialog choose its own start.
    QFileDialog dialog(this, QStringLiteral("Add Files"), RememberedFolder(SettingKeys::AddFilesDIR));
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // The descriptions already name their patterns; the dialog would repeat them in brackets.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(VideoFileDialogFilters());
    dialog.selectNameFilter(DefaultVideoFileDialogFilter());
    if (dialog.exec() == QDialog::Accepted) {
        // Remembers the folder the dialog ended in, even if the files came from a folder reached
        // by a typed path.
        RememberFolder(SettingKeys::AddFilesDIR, dialog.directory().absolutePath());
        AddFiles(dialog.selectedFiles());
    }
}

void TForm1::AddFolderClick() {
    if (adding_) {
        return;
    }
    QFileDialog dialog(this, QStringLiteral("Please Select Folder..."),
                       RememberedFolder(SettingKeys::AddFolderDIR));
    dialog.setObjectName(QStringLiteral("AddFolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // A cancel, or an accept with nothing selected, leaves the stored folder as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString folder = QDir::toNativeSeparators(dialog.selectedFiles().first());
    RememberFolder(SettingKeys::AddFolderDIR, folder);
    AddFolder(folder);
}

// A folder that has gone since is not offered; the dialog then starts where it would anyway.
QString TForm1::RememberedFolder(const TTextSetting& key) const {
    // A new store is made on each call, so the value comes from Setup.ini as it is now.
    const QString folder = TSettingsStore(programFolder_).Read(key);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void TForm1::RememberFolder(const TTextSetting& key, const QString& folder) {
    GuardSettingsWrite(this, [this, &key, &folder] {
        TSettingsStore(programFolder_).Write(key, QDir::toNativeSeparators(folder));
    });
}

// Every way of adding ends here, so an unexpected error while probing ends the add with the general
// error box instead of escaping the slot; what was added until then stays listed and selectable.
void TForm1::AddAndReport(const QStringList& paths, bool folderRules) {
    // Guards against re-entry from a drop or a menu click handled during the events pumped while
    // probing.
    if (adding_) {
        return;
    }
    TAddReport report;
    try {
        report = ProbeWhileBusy(paths, folderRules);
    } catch (const std::exception& error) {
        ShowGeneralError(this, error);
    }
    // closeEvent set this during probing. The scope guard has already cleared adding_, so close()
    // now runs the normal close path, including the unsaved-work question. Reporting and selecting
    // are skipped.
    if (closePending_) {
        close();
        return;
    }
    // The messages come first: the new selection shows only once they are answered.
    ReportAdding(report);
    ShowAddedVideos();
}

TAddReport TForm1::ProbeWhileBusy(const QStringList& paths, bool folderRules) {
    adding_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor and clears adding_ on every exit, including one by an exception.
    const auto idle = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        adding_ = false;
    });
    // Lets the wait cursor show before the first file is probed.
    QCoreApplication::processEvents();
    // The hooks let AddVideoFiles pump events and redraw the list while it works, so the window
    // stays responsive and a close can be noted.
    const TAddHooks hooks{[] { QCoreApplication::processEvents(); }, [this] { list_->Refresh(); }};
    const TAddOptions options{folderRules, [] { QApplication::beep(); }};
    return AddVideoFiles(state_, *FFDecoder, paths, hooks, options);
}

void TForm1::ShowAddedVideos() {
    // Runs even when nothing was added; with an empty list the commands keep their current
    // enabling.
    SelectLastVideo(state_);
    list_->Refresh();
    list_->ScrollToRow(state_.SelectedVideo);
    if (!state_.VideoList.empty()) {
        SetVideoCommandsEnabled(true);
        ShowPlayerStopped();
        Play_Button->setEnabled(true);
        StopPreview();
    }
}

void TForm1::ReportAdding(const TAddReport& report) {
    // The rejected files come first, then the files already listed. An empty message is skipped,
    // so an add without problems shows no box.
    for (const QString& message :
         {RejectedFilesMessage(report.Rejected), AlreadyListedMessage(report.AlreadyListed)}) {
        if (!message.isEmpty()) {
            Prompts().ShowMessage(this, message, kTipsCaption, TPromptIcon::Information);
        }
    }
}

// --- selecting, removing, clearing ----------------------------------------------------------------

void TForm1::ListRowPressed(int row) {
    // When SelectVideoRow declines the row, nothing changes.
    if (!SelectVideoRow(state_, row)) {
        return;
    }
    SetVideoCommandsEnabled(true);
    ShowPlayerStopped();
    Play_Button->setEnabled(true);
    StopPreview();
    HidePreviewDisplay();
    list_->ScrollToRow(state_.SelectedVideo); // a row cut at the list's edge shows whole
    list_->update();
}

void TForm1::RemoveClick() {
    // Does nothing while adding or when RemoveSelectedVideo removes nothing.
    if (adding_ || !RemoveSelectedVideo(state_)) {
        return;
    }
    list_->Refresh();
    list_->ScrollToRow(state_.SelectedVideo);
    StopPreview();
    // The last video has gone: back to the start-up enabling.
    if (state_.VideoList.empty()) {
        HidePreviewDisplay();
        SetVideoCommandsEnabled(false);
        ShowPlayerStopped();
        Play_Button->setEnabled(false);
    }
}

void TForm1::ClearClick() {
    if (adding_) {
        return;
    }
    ClearVideos(state_);
    list_->Refresh();
    SetVideoCommandsEnabled(false);
    StopPreview();
    HidePreviewDisplay();
    ShowPlayerStopped(); // play stays as it was; without a selection it does nothing
}

void TForm1::FileInfoClick() {
    // The info window may not be set yet; without a selected record there is nothing to show.
    if (adding_ || windows_.Info == nullptr || state_.SelectedItem() == nullptr) {
        return;
    }
    windows_.Info->ShowForSelectedVideo();
}

void TForm1::ListContextMenu(QPoint globalPos) {
    // Preview is offered only while Play is shown, that is, while no preview plays.
    PopupPreview->setEnabled(!Play_Button->isHidden());
    PopupAddText->setEnabled(Text_Button->isEnabled());
    PopupAddImage->setEnabled(Image_Button->isEnabled());
    PopupAddShape->setEnabled(Shape_Button->isEnabled());
    PopupConvert->setEnabled(RUN_Button->isEnabled());
    ListPopup->popup(globalPos);
}

void TForm1::SetVideoCommandsEnabled(bool enabled) {
    for (QAction* item :
         {RemoveItem, FileInfoItem, ClearItem, AddTextItem, AddImageItem, AddShapeItem, StartItem}) {
        item->setEnabled(enabled);
    }
    for (TZemButton* button :
         {Remove_Button, Clear_Button, Effect_Button, Text_Button, Image_Button, Shape_Button, RUN_Button}) {
        button->setEnabled(enabled);
    }
}

void TForm1::ShowPlayerStopped() {
    Play_Button->show();
    Pause_Button->hide();
    Stop_Button->setEnabled(false);
}

void TForm1::HidePreviewDisplay() {
    Display_Panel->hide();
}

// --- other windows --------------------------------------------------------------------------------

void TForm1::OpenEditor(QDialog* editor) {
    // Nothing opens while the window is closing or adding, or when the editor window was never
    // set.
    if (state_.Closing || adding_ || editor == nullptr) {
        return;
    }
    // The editor changes the layers the player's video thread draws, so that thread must have
    // ended, not merely been told to.
    FFPlayer->Stop(true);
    // The main window is hidden while the modal editor runs and shown again after it, which also
    // recentres it through showEvent.
    hide();
    ShowCentredModal(editor);
    // The editor records its steps as it goes; anything it left is one more.
    RecordStep(QStringLiteral("Edit layers"));
    show();
}

void TForm1::ShowCentredModal(QDialog* window) {
    // Also used by the Options and About menu items, so those wait while adding too.
    if (window == nullptr || adding_) {
        return;
    }
    // Centred from the frame size it has before exec().
    window->move(CentredOnPrimaryScreen(window->frameGeometry().size()));
    window->exec();
}

void TForm1::CheckAfterDoneItem(int index) {
    // The group is exclusive, so checking one item unchecks the rest. setChecked does not emit
    // triggered, so AfterDoneChosen is not emitted here. An index outside the items is ignored.
    const QList<QAction*> items = afterDoneGroup_->actions();
    if (index >= 0 && index < items.size()) {
        items[index]->setChecked(true);
    }
}

void TForm1::CheckUpdateClick() {
    // With no update-check window set, the command does nothing.
    if (windows_.UpdateCheck != nullptr) {
        windows_.UpdateCheck->Check(TUpdateCheck::ReportingTag);
    }
}

void TForm1::HelpContentClick() {
    OpenUrl(QUrl::fromLocalFile(HelpManualPath(programFolder_)));
}

void TForm1::SupportClick() {
    OpenUrl(QUrl(QStringLiteral("mailto:") + ProductInfo::SupportMail()));
}

void TForm1::ProductInfoClick() {
    OpenUrl(QUrl(ProductInfo::HomePage()));
}

void TForm1::LatestVersionClick() {
    OpenUrl(QUrl(LatestVersionPage()));
}

// Nothing is reported when the desktop cannot open it.
void TForm1::OpenUrl(const QUrl& address) {
    Prompts().OpenUrl(address);
}

// --- window events -------------------------------------------------------------------------------

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Recentred on every show, not only the first.
    move(CentredOnPrimaryScreen(frameGeometry().size()));
    if (!shownBefore_) {
        shownBefore_ = true;
        // On the first show only: the window paints before the start-up update check runs.
        QCoreApplication::processEvents();
        if (windows_.UpdateCheck != nullptr) {
            windows_.UpdateCheck->StartUpCheck(QDate::currentDate());
        }
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Set before asking, so drops and editors are refused while the unsaved-work question is open.
    state_.Closing = true;
    if (adding_) {
        // The add loop stops at the next file and closes the window then.
        closePending_ = true;
        event->ignore();
        return;
    }
    if (!MayLoseUnsavedWork()) {
        // The user keeps the window, so both flags go back.
        state_.Closing = false;
        closePending_ = false;
        event->ignore();
        return;
    }
    event->accept();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalFiles(event->mimeData());
    // Accepted even when it carries no local file; DropFiles then gets an empty list and adds
    // nothing.
    event->acceptProposedAction();
    // Probed after the drop has finished, so the file manager is not kept waiting.
    QMetaObject::invokeMethod(
        this, [this, paths] { DropFiles(paths); }, Qt::QueuedConnection);
}

void TForm1::DropFiles(const QStringList& paths) {
    // A drop queued before a close or an add began is ignored when it arrives.
    if (state_.Closing || adding_) {
        return;
    }
    const TDroppedFiles dropped = SortDroppedFiles(paths);
    if (!dropped.Pictures.isEmpty()) {
        // The player's video thread draws the layers: it must have ended, not merely been told to.
        FFPlayer->Stop(true);
        // Seeded from the clock, so each drop draws a fresh sequence for AddPictureLayers.
        QRandomGenerator random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
        AddPictureLayers(state_.LayerList, dropped.Pictures, random);
        // Layer 0 becomes the selected layer.
        state_.Editor.SelectedLayer = 0;
    }
    if (!dropped.Others.isEmpty()) {
        // The rest goes through AddFiles, so the adding guard and the reports apply.
        AddFiles(dropped.Others);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Sees every event first and does not consume it, so the knobs still get their mouse events.
    WatchKnobMouse(watched, event);
    if (event->type() == QEvent::Wheel) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only widgets whose top-level window is this one; wheel turns in dialogs and other
        // windows pass on.
        if (widget != nullptr && widget->window() == this) {
            const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
            list_->ScrollBy(ListGeometry::WheelScrollChange(delta));
            list_->update();
            // Consumed, so the widget under the mouse never scrolls on its own.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
