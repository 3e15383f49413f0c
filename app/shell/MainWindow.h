// The main window "Norvane Lumetra": it owns the program-wide state (TShellState) and the media
// components for the whole run, holds the menus and picture buttons that lead to every other
// window, and runs the video list (adding, selecting, removing, clearing, "More..."). Created
// first at start-up; its destruction tears the state down. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include <QActionGroup>
#include <QDateTime>
#include <QMainWindow>
#include <QPointer>

#include "pipeline/ShellState.h"
#include "platform/PowerControl.h"
#include "shell/AddReport.h"
#include "shell/ShellWindows.h"

class QAction;
class QLabel;
class QMenu;
class QMouseEvent;
class TDisplayPanel;
class TFFDecoder;
class TFFEncoder;
class TFFPlayer;
class TMediaEngine;
class TConversionRun;
class TRunTray;
class TWaveSound;
struct THookInfo;
struct TPlayerFileInfo;
enum class TPlayerState;
class TVideoListView;
class TZemButton;
struct TTextSetting;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `engine` outlives the window; `programFolder` (with its trailing separator) holds Setup.ini
    // and the manual. `power` restarts or shuts down the computer after a run (logind when null).
    TForm1(TMediaEngine& engine, const QString& programFolder,
           std::unique_ptr<TPowerControl> power = nullptr);
    ~TForm1() override;

    TShellState& State() { return state_; }
    TFFDecoder& Decoder() { return *FFDecoder; }
    TFFPlayer& Player() { return *FFPlayer; } // the preview's player, owned by the window
    // Microseconds of the video opened for preview (0 when unknown).
    int64_t VideoDuration() const { return state_.Editor.VideoDuration; }
    // The clock that stamps snapshot names (tests fix it); the local time by default.
    void SetSnapshotClock(std::function<QDateTime()> clock) { snapshotClock_ = std::move(clock); }
    TVideoListView* VideoListView() const { return list_; }
    // The conversion run the output dialog drives; owned by the window.
    TConversionRun& Run() { return *run_; }
    TRunTray& Tray() { return *tray_; }
    void SetWindows(const TShellWindows& windows) { windows_ = windows; }
    // A second start of the program: the windows come back from the tray (or from being
    // minimised), and the window the user is to answer comes to the front — the output dialog
    // while a run goes on, the main window otherwise.
    void BringForward();

    // Adds files to the list as "Add Files" and a drop do, reporting rejected and repeated files.
    void AddFiles(const QStringList& paths);
    // Files dropped on the window: PNG, GIF and JPEG pictures become picture layers (the last on
    // top, selected), the rest is added as "Add Files" does.
    void DropFiles(const QStringList& paths);
    // Adds the files directly inside `folder` as "Add Folder" does.
    void AddFolder(const QString& folder);

    // Checks the "After Done" menu item `index` (0 … 5); the options dialog calls it.
    void CheckAfterDoneItem(int index);

    // The menu commands and picture buttons, by the names the windows use.
    QAction *AddFilesItem, *AddFolderItem, *FileInfoItem, *StartItem, *CloseItem;
    QAction *OpenProjectItem, *SaveProjectItem; // "Open/Save Watermark Project..."
    // "Save Watermark Project As...": always asks, where "Save Watermark Project..." saves to the
    // project last opened or saved without asking again.
    QAction* SaveProjectAsItem;
    // Asks for the watermark project to open (`save` false) or to save to; empty when cancelled.
    // Unset: a Qt file dialog. Tests answer it.
    std::function<QString(bool save)> ChooseProjectFile;
    QAction *UndoItem, *RedoItem; // Edit → "Undo <step>", "Redo <step>"
    QAction *RemoveItem, *ClearItem, *AddTextItem, *AddImageItem, *AddShapeItem;
    QAction *OptionItem, *HelpContentItem, *SupportItem, *ProductInfoItem, *CheckUpdateItem, *AboutItem;
    QAction *SnapJpegItem, *SnapBmpItem, *SnapFolderItem, *SnapOpenFolderItem;
    QMenu *ListPopup, *AfterDoneMenu, *SnapMenu;
    QAction *PopupPreview, *PopupAddText, *PopupAddImage, *PopupAddShape, *PopupConvert;
    TZemButton *Add_Button, *Remove_Button, *Clear_Button;
    TZemButton *Play_Button, *Pause_Button, *Stop_Button, *Snap_Button, *SnapArrow_Button, *Effect_Button;
    TZemButton *Text_Button, *Image_Button, *Shape_Button;
    TZemButton *Option_Button, *OutputFolder_Button, *LatestVersion_Button, *RUN_Button;
    TDisplayPanel* Display_Panel; // the preview's picture
    // The seek bar's knob and filled part, the volume bar's knob and track, sound and mute.
    TZemButton *JD_Button, *AUDIO_JD, *Sound_Button, *Mute_Button;
    QWidget *JD_WIDTH, *AUDIO_WIDTH;

signals:
    // An "After Done" menu item was chosen (index 0 … 5).
    void AfterDoneChosen(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // MainWindowProject.cpp: watermark projects.
    void OpenProjectClick();
    void SaveProjectClick();
    void SaveProjectAsClick();
    QString ChosenProjectFile(bool save);
    // Saves the project to `path`; false (after saying why) when it could not, or `path` is empty.
    bool SaveProjectAs(const QString& path);

    // MainWindowHistory.cpp: undo, redo, the title and unsaved work.
    void CreateHistoryItems(QMenu* menu);
    void RecordStep(const QString& name);
    void UndoClick();
    void RedoClick();
    void ShowTitle();
    // `path` holds the layers as they are now (just opened or saved).
    void TakeProjectFile(const QString& path);
    // Asks whether to save unsaved changes; false when the user keeps the window (Cancel, or the
    // save did not happen).
    bool MayLoseUnsavedWork();

    // MainWindowControls.cpp: the menus, the buttons, the list and the start-up enabling.
    void CreateMenus();
    void CreateFileMenu();
    void CreateEditMenu();
    void CreateToolsMenu();
    void CreateHelpMenu();
    void CreateListPopup();
    void CreateButtons(QWidget* surface);
    void CreateList(QWidget* surface, const QImage& background);
    void ReadSnapSetting();
    void CreatePlayerControls(QWidget* surface);
    void CreateSnapMenu();
    void CreateKeys(); // after the menus, the buttons and the list

    // The list's commands.
    void AddFilesClick();
    void AddFolderClick();
    void RemoveClick();
    void ClearClick();
    void FileInfoClick();
    void ListRowPressed(int row);
    void ListContextMenu(QPoint globalPos);
    // The folder "Add Files" or "Add Folder" last chose (empty when none or gone), and storing it.
    QString RememberedFolder(const TTextSetting& key) const;
    void RememberFolder(const TTextSetting& key, const QString& folder);
    void AddAndReport(const QStringList& paths, bool folderRules);
    TAddReport ProbeWhileBusy(const QStringList& paths, bool folderRules);
    void ShowAddedVideos(); // selects the last record and enables what a video needs
    void ReportAdding(const TAddReport& report);

    // Commands whose windows come with later features; they do nothing until then.
    void CheckUpdateClick();

    // MainWindowRun.cpp: the conversion run, the tray and the output folder.
    void CreateRun(TMediaEngine& engine);
    void StartWatermarkingClick();
    void ShowRunTip();
    void ReportFailedFiles();
    void OpenOutputFolderClick();
    void SendToTray();
    void RestoreFromTray();
    void ExitFromTray();

    // Help and web pages.
    void HelpContentClick();
    void SupportClick();
    void ProductInfoClick();
    void LatestVersionClick();

    // Enabling of the commands that need a video, and the player buttons' resting look.
    void SetVideoCommandsEnabled(bool enabled);
    void ShowPlayerStopped(); // play shown, pause hidden, stop disabled
    void StopPreview();
    void HidePreviewDisplay();

    // MainWindowPreview.cpp: the player, its controls and snapshots.
    void BindPlayer();
    void DetachPlayer();
    void PreviewClick();   // play, or resume a paused preview of the same video
    void PauseClick();     // pause; a preview that has ended shows Play instead
    void PlayPauseClick(); // pause while playing, else play (resume, or again from the start)
    void PlayerFileOpened(TPlayerFileInfo& info);
    void PlayerPosition(int64_t timeUs);
    void PlayerStateChanged(TPlayerState state);
    void PlayerVideoHook(THookInfo& info);
    void PlaceSeekKnob(int left);
    void PlaceVolumeKnob(int left);
    void KnobPressed(QMouseEvent* event);
    void SeekKnobMoved(QMouseEvent* event);
    void SeekKnobReleased();
    void VolumeKnobMoved(QMouseEvent* event);
    void VolumeKnobReleased();
    // Drags of the two knobs, seen on their way to the knob, which still gets them.
    void WatchKnobMouse(QObject* watched, QEvent* event);
    void SetMuted(bool muted);
    void SnapClick();
    void ChooseSnapFormat(bool jpeg);
    void SelectSnapFolderClick();
    void OpenSnapFolderClick();

    // The other windows.
    void OpenEditor(QDialog* editor);
    void ShowCentredModal(QDialog* window);
    void OpenUrl(const QUrl& address);

    TShellState state_;
    QString programFolder_;
    QString projectFile_; // the watermark project last opened or saved; empty for none
    std::unique_ptr<TFFDecoder> FFDecoder;
    std::unique_ptr<TFFEncoder> FFEncoder;
    std::unique_ptr<TFFPlayer> FFPlayer;
    bool knobDragging_ = false; // the seek or the volume knob is being dragged
    int dragX_ = 0;             // screen x of the mouse at the last drag step
    bool pausedBySeek_ = false;
    bool muted_ = false;
    std::function<QDateTime()> snapshotClock_ = [] { return QDateTime::currentDateTime(); };
    TShellWindows windows_;
    TVideoListView* list_ = nullptr;
    QActionGroup* afterDoneGroup_ = nullptr;
    bool shownBefore_ = false;
    bool adding_ = false;       // files are being probed; list commands wait
    bool closePending_ = false; // a close came in while adding
    std::unique_ptr<TPowerControl> power_;
    std::unique_ptr<TConversionRun> run_; // after FFEncoder: goes first
    TRunTray* tray_ = nullptr;            // child of the window
    std::unique_ptr<TWaveSound> completionSound_;
    QList<QPointer<QWidget>> sentToTray_; // the windows hidden (or minimised) by SendToTray
};
