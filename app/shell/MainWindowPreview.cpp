// The main window's preview: playing the selected video in the display panel, the player's
// events, the seek and volume knobs, sound and mute, and snapshots with their menu.
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QMenu>
#include <QMouseEvent>

#include "editors/SampleFieldValues.h"
#include "layers/TextLayer.h"
#include "media/MediaEngine.h"
#include "pipeline/FrameHook.h"
#include "platform/UserPrompts.h"
#include "settings/SettingsWriteGuard.h"
#include "shell/DisplayPanel.h"
#include "shell/MainWindow.h"
#include "shell/PreviewControls.h"
#include "shell/Snapshot.h"
#include "widgets/ZemButton.h"

using namespace PreviewControls;

namespace {

constexpr int kHookBitsPerPixel = 32;
constexpr int kVolumeTrackFullWidth = 45; // the track's width at rest, under the knob at 812

// Nothing plays: closed, stopped or played to the end (a paused player is not idle).
bool PlayerIdle(const TFFPlayer& player) {
    const TPlayingStreams playing = player.PlayingStreams();
    return playing.Video == -1 && playing.Audio == -1;
}

int ScreenX(const QMouseEvent* event) {
    return static_cast<int>(event->globalPosition().x());
}

} // namespace

// --- the player ---------------------------------------------------------------------------------

void TForm1::BindPlayer() {
    FFPlayer->SetOnFileOpen([this](TPlayerFileInfo& info) { PlayerFileOpened(info); });
    FFPlayer->SetOnPosition([this](int64_t timeUs) { PlayerPosition(timeUs); });
    FFPlayer->SetOnState([this](TPlayerState state) { PlayerStateChanged(state); });
    FFPlayer->SetOnVideoHook([this](THookInfo& info) { PlayerVideoHook(info); });
}

// The handlers go first so that stopping reports nothing to a window being torn down; the wait
// ends the video thread before the layers it reads are freed.
void TForm1::DetachPlayer() {
    FFPlayer->SetOnFileOpen(nullptr);
    FFPlayer->SetOnPosition(nullptr);
    FFPlayer->SetOnState(nullptr);
    FFPlayer->SetOnVideoHook(nullptr);
    FFPlayer->Stop(true);
}

void TForm1::PreviewClick() {
    const TList_item* video = state_.SelectedItem();
    if (video == nullptr) {
        return;
    }
    if (FFPlayer->CurrentFile() == video->FileName && !PlayerIdle(*FFPlayer)) {
        FFPlayer->Resume();
    } else {
        FFPlayer->Stop(true);
        // With the player's thread ended, the text fields take this video's sample values.
        SetTextFieldValues(state_.LayerList, SampleFieldValues(video, QDateTime::currentDateTime()));
        FFPlayer->SetLayout({});
        // A video that cannot be played is not reported; the controls stay stopped.
        FFPlayer->Open(video->FileName, Display_Panel);
        TPlayerSurface::TLayout layout = FFPlayer->Layout();
        layout.AspectRatio = video->Height > 0 ? static_cast<double>(video->Width) / video->Height : 0;
        FFPlayer->SetLayout(layout);
    }
    FFPlayer->SetAudioVolume(VolumeForKnob(AUDIO_JD->x()));
    FFPlayer->SetMute(muted_); // a mute chosen for an earlier video holds for this one
    FFPlayer->SetHookBitsPerPixel(kHookBitsPerPixel);
}

// A player that has ended (its End event may still be on its way) pauses nothing: the controls
// show that it has ended, so that Play starts the video again.
void TForm1::PauseClick() {
    if (PlayerIdle(*FFPlayer)) {
        PlayerStateChanged(TPlayerState::End);
        return;
    }
    FFPlayer->Pause();
}

void TForm1::PlayPauseClick() {
    if (FFPlayer->IsPausedOrClosed()) {
        PreviewClick();
    } else {
        PauseClick();
    }
}

// The screen size stays as the player proposes.
void TForm1::PlayerFileOpened(TPlayerFileInfo& info) {
    state_.Editor.VideoDuration = info.Duration; // the editors start from the same duration
}

void TForm1::PlayerPosition(int64_t timeUs) {
    if (!knobDragging_) {
        PlaceSeekKnob(SeekKnobForPosition(timeUs, state_.Editor.VideoDuration));
    }
}

void TForm1::PlayerStateChanged(TPlayerState state) {
    const TControlChange change = ControlsForState(state);
    const auto apply = [](const std::optional<bool>& value, auto&& set) {
        if (value) {
            set(*value);
        }
    };
    apply(change.PanelShown, [this](bool on) { Display_Panel->setVisible(on); });
    apply(change.PlayShown, [this](bool on) { Play_Button->setVisible(on); });
    apply(change.PlayEnabled, [this](bool on) { Play_Button->setEnabled(on); });
    apply(change.PauseShown, [this](bool on) { Pause_Button->setVisible(on); });
    apply(change.StopEnabled, [this](bool on) { Stop_Button->setEnabled(on); });
    apply(change.SnapEnabled, [this](bool on) { Snap_Button->setEnabled(on); });
    if (change.SeekKnobHome) {
        PlaceSeekKnob(kSeekKnobOrigin);
    }
}

// The player's video thread.
void TForm1::PlayerVideoHook(THookInfo& info) {
    RunFrameHook(state_, info, TEffectTurn::SkipWhenBusy);
}

void TForm1::StopPreview() {
    FFPlayer->Stop(false);
}

// --- knobs --------------------------------------------------------------------------------------

void TForm1::PlaceSeekKnob(int left) {
    JD_Button->move(left, JD_Button->y());
    JD_WIDTH->setGeometry(kSeekFillLeft, JD_WIDTH->y(), SeekFillWidth(left), JD_WIDTH->height());
}

void TForm1::PlaceVolumeKnob(int left) {
    AUDIO_JD->move(left, AUDIO_JD->y());
    AUDIO_WIDTH->setGeometry(kVolumeTrackLeft, AUDIO_WIDTH->y(), VolumeTrackWidth(left),
                             AUDIO_WIDTH->height());
}

void TForm1::WatchKnobMouse(QObject* watched, QEvent* event) {
    const bool seekKnob = watched == JD_Button;
    if ((!seekKnob && watched != AUDIO_JD) || !static_cast<QWidget*>(watched)->isEnabled()) {
        return;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        KnobPressed(mouse);
    } else if (event->type() == QEvent::MouseMove && knobDragging_) {
        seekKnob ? SeekKnobMoved(mouse) : VolumeKnobMoved(mouse);
    } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
               knobDragging_) {
        seekKnob ? SeekKnobReleased() : VolumeKnobReleased();
    }
}

void TForm1::KnobPressed(QMouseEvent* event) {
    knobDragging_ = true;
    dragX_ = ScreenX(event);
}

void TForm1::SeekKnobMoved(QMouseEvent* event) {
    const int left = JD_Button->x() + (ScreenX(event) - dragX_);
    dragX_ = ScreenX(event);
    // Without a known duration there is nothing to seek in; the knob stays home.
    if (!SeekEnabled(state_.Editor.VideoDuration)) {
        return;
    }
    if (SeekKnobMayMoveTo(left)) {
        PlaceSeekKnob(left);
    }
    const int64_t target = SeekTargetTime(JD_Button->x(), state_.Editor.VideoDuration);
    if (!FFPlayer->IsPausedOrClosed()) {
        FFPlayer->Pause();
        pausedBySeek_ = true;
    }
    QCoreApplication::processEvents(); // lets the picture keep up with the knob
    FFPlayer->Seek(target);
}

void TForm1::SeekKnobReleased() {
    knobDragging_ = false;
    if (pausedBySeek_) {
        pausedBySeek_ = false;
        FFPlayer->Resume();
    }
    if (PlayerIdle(*FFPlayer)) {
        PlaceSeekKnob(kSeekKnobOrigin);
    }
}

void TForm1::VolumeKnobMoved(QMouseEvent* event) {
    const int left = AUDIO_JD->x() + (ScreenX(event) - dragX_);
    dragX_ = ScreenX(event);
    if (VolumeKnobMayMoveTo(left)) {
        PlaceVolumeKnob(left);
    }
    FFPlayer->SetAudioVolume(VolumeForKnob(AUDIO_JD->x()));
}

void TForm1::VolumeKnobReleased() {
    knobDragging_ = false;
    if (state_.VideoList.empty()) {
        AUDIO_JD->move(kVolumeKnobRest, AUDIO_JD->y());
        AUDIO_WIDTH->setGeometry(kVolumeTrackLeft, AUDIO_WIDTH->y(), kVolumeTrackFullWidth,
                                 AUDIO_WIDTH->height());
        FFPlayer->SetAudioVolume(VolumeForKnob(kVolumeKnobRest));
    }
}

// Nothing to mute while the list is empty.
void TForm1::SetMuted(bool muted) {
    if (state_.VideoList.empty()) {
        return;
    }
    muted_ = muted;
    Sound_Button->setVisible(!muted);
    Mute_Button->setVisible(muted);
    AUDIO_JD->setVisible(!muted);
    AUDIO_WIDTH->setVisible(!muted);
    FFPlayer->SetMute(muted);
}

// --- snapshots ----------------------------------------------------------------------------------

void TForm1::SnapClick() {
    TFastBMP picture;
    if (!FFPlayer->CurrentPicture(picture)) {
        return;
    }
    const TList_item* video = state_.SelectedItem();
    const QString videoFile = video != nullptr ? video->FileName : FFPlayer->CurrentFile();
    const TSettingsStore settings(programFolder_);
    const TSnapshotResult result = TakeSnapshot(picture, videoFile, settings, snapshotClock_);
    if (result.Outcome == TSnapshotResult::Failed) {
        Prompts().ShowMessage(this, QStringLiteral("Error, picture has not been saved."),
                              QStringLiteral("Tips"), TPromptIcon::Information);
    } else if (result.Outcome == TSnapshotResult::Saved && settings.Read(SettingKeys::SnapTips)) {
        ShowCentredModal(windows_.SnapshotTip);
    }
}

void TForm1::ChooseSnapFormat(bool jpeg) {
    SnapJpegItem->setChecked(jpeg);
    SnapBmpItem->setChecked(!jpeg);
    GuardSettingsWrite(this, [this, jpeg] {
        TSettingsStore settings(programFolder_);
        WriteSnapshotFormat(settings, jpeg ? TSnapFormat::Jpeg : TSnapFormat::Bmp);
    });
}

// The folder shown when the user cancels is stored as well.
void TForm1::SelectSnapFolderClick() {
    TSettingsStore settings(programFolder_);
    QFileDialog dialog(this, QStringLiteral("Select output folder"), StoredSnapshotFolder(settings));
    dialog.setObjectName(QStringLiteral("FolderBrowseDlg1"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const QString folder = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                               ? dialog.selectedFiles().first()
                               : dialog.directory().absolutePath();
    GuardSettingsWrite(this, [&settings, &folder] {
        settings.Write(SettingKeys::SnapDIR, QDir::toNativeSeparators(folder));
    });
}

void TForm1::OpenSnapFolderClick() {
    Prompts().OpenUrl(QUrl::fromLocalFile(SnapshotFolder(TSettingsStore(programFolder_))));
}
