// The common frame of the three watermark editors: the selected video on the display with every
// layer drawn over it, play/pause/stop at six speeds, the position slider, the timeline with its
// playhead and key frames, the layer list with delete, move up and down and the "Freeze others"
// lock, the opacity and rotation sliders and the position boxes. Every change is written straight
// into the layers and recorded as a step in the program's edit history (Ctrl+Z undoes it,
// Ctrl+Shift+Z or Ctrl+Y redoes it); there is no cancel. Keys: Space plays and pauses, Delete
// removes the selected layer from the list or the display, the arrows nudge it on the display,
// Return closes.
//
// Each editor derives from it and adds its kind's controls through the protected extension
// points: the layer its add button creates, loading a layer's or key's values into its own
// controls, resetting them on opening, and whether it moves layers on the display with the
// common mouse handling or its own.
//
// Created once at start-up and shown modally by the main window, which stops its preview first.
// Borrows everything in TEditorSources (owned by the shell's state and the main window, which
// outlive it). Main thread only; it leaves the decoder open on the selected video when it closes.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QDialog>
#include <QTimer>

#include <QMap>

#include "core/FastBmp.h"
#include "editors/EditorArtwork.h"
#include "editors/EditorFrameLogic.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class TEditHistory;
class TEditorDisplay;
class TEditorLayerList;
class TFFDecoder;
class TTimelineView;
class TZemButton;
struct TList_item;
struct TMovingMarkPreset;
struct TTextFieldValues;

struct TEditorSources {
    TLayerList& Layers;
    TEditorState& State;
    TFastBMP& FrameBitmap;
    TFFDecoder& Decoder;                              // the main window's
    std::function<const TList_item*()> SelectedVideo; // nullptr when none is selected
    std::function<bool()> Closing;                    // the main window is closing
};

// Places and sizes the kinds share.
namespace EditorLayout {
inline constexpr QSize kWindow(896, 585);
inline constexpr QRect kDisplay(0, 24, 481, 361);
inline constexpr int kKnobTop = 395;
inline constexpr int kCaptionColumn = 497; // where the captions of the property sliders start
inline constexpr QSize kAddButton(64, 29);
inline constexpr QPoint kAddButtonAt(647, 409);
inline constexpr int kSpeedIntervals[] = {33, 40, 42, 66, 125, 250}; // ms per "fps/s" item
inline constexpr int kFormPlayInterval = 30;
} // namespace EditorLayout

class TEditorFrame : public QDialog {
    Q_OBJECT
public:
    TEditorFrame(TEditorSources sources, TLayerKind kind, const QString& caption, QWidget* parent = nullptr);
    ~TEditorFrame() override;

    TEditorFrameLogic& Logic() { return logic_; }
    TEditorState& State() { return state_; }
    bool Playing() const { return PLAY_Timer.isActive(); }
    bool Locked() const; // "Freeze others" is on
    // The history the editor records its changes in and undoes from (owned by the shell's state,
    // which outlives the editor); none until set, and nothing is recorded then.
    void SetHistory(TEditHistory* history) { history_ = history; }
    TEditHistory* History() const { return history_; }
    // The first recipient of the recipients list by column, when one is known: the preview fills
    // the text fields with it (and the text editor offers its columns); plain sample values else.
    void SetSampleRecipient(QMap<QString, QString> recipient) { sampleRecipient_ = std::move(recipient); }
    const QMap<QString, QString>& SampleRecipient() const { return sampleRecipient_; }
    // What the text fields show in this editor's preview (taken when it opens).
    const std::shared_ptr<const TTextFieldValues>& SampleValues() const { return sampleValues_; }

    // The controls, by the names the editors use.
    TEditorDisplay* Display;
    TZemButton *Play_Button, *Pause_Button, *Stop_Button, *JD_Button;
    QLabel* JD_WIDTH;
    QComboBox* speed_box;
    QLabel *Label10, *Label12, *Label13, *Label5, *Label6, *Label8, *Label19;
    QScrollArea* ScrollBox1;
    TTimelineView* TimeLine;
    TZemButton *SEC_button, *Min_BUTTON, *ADD_KEY, *DEL_KEY, *PRV_KEY, *NEXT_KEY;
    TEditorLayerList* layer_list;
    TZemButton *SpeedButton2, *SpeedButton3, *SpeedButton4; // delete, move up, move down
    TZemButton *lock_1, *lock_2;
    TZemButton *Opacity_JD, *Rotate_JD;
    QSpinBox* ROTATE_X;
    QDoubleSpinBox *PositionX, *PositionY;
    TZemButton *AddButton, *CloseButton;
    QTimer PLAY_Timer, Timer1, Timer2;

    // The handlers, also driven directly by tests. Points are in the control's own pixels
    // (timeline columns, frame pixels for the display).
    void FormActivate();
    void RenderPreview();
    // A seek to the time of a timeline column. While the mouse drags, the picture of the nearest
    // key frame is shown at once and the exact one follows when the mouse rests or lets go.
    void SeekPreview(int column, bool dragging = false);
    void Play_ButtonClick();
    void Pause_ButtonClick();
    void Stop_ButtonClick();
    void PLAY_TimerTimer();
    void Timer1Timer();
    void speed_boxChange(int index);
    void SeekKnobMoved(int knobLeft, bool dragging = false); // dragging: as SeekPreview
    void TimeLinePaint();
    void TimeLineMouseDown(QPoint point, bool shift);
    void TimeLineMouseMove(QPoint point);
    void TimeLineMouseUp();
    void ScaleToggleClick();
    void ADD_KEYClick();
    void DEL_KEYClick();
    void NEXT_KEYClick();
    void PRV_KEYClick();
    void SelectLayerRow(int row);
    void layer_listMouseDown(QPoint point, Qt::MouseButton button);
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void LockClick();
    void OpacityKnobMoved(int knobLeft);
    void RotateKnobMoved(int knobLeft);
    void ROTATE_XChange();
    void PositionChange();
    void DisplayMouseDown(QPoint point);
    void DisplayMouseMove(QPoint point, bool shift);
    void DisplayMouseUp();
    // Moves the selected layer by `step` frame pixels as a drag on the display does; the arrow
    // keys on the display nudge by one pixel, by ten with Shift.
    virtual void NudgeSelectedLayer(QPoint step);
    void UndoClick();
    void RedoClick();
    Qt::CursorShape TimelineCursor() const { return timelineCursor_; }
    Qt::CursorShape DisplayCursor() const { return displayCursor_; }

protected:
    // --- what each kind adds
    // The layer the add button makes (never nullptr).
    virtual TLayerPtr CreateLayer() = 0;
    // Loads the kind's own controls from the layer, or from its key `key` when not −1; runs with
    // Updating set.
    virtual void LoadKindValues(TLayer& layer, int key) = 0;
    // Puts the kind's own controls back as an opening shows them; runs with Updating set.
    virtual void ResetKindControls() {}
    // False for a kind that edits on the display with its own mouse handling instead.
    virtual bool MovesLayersOnDisplay() const { return true; }
    // Whether the position boxes also write the key under the playhead.
    virtual bool PositionWritesKey() const { return true; }
    // Runs before "Add Key" takes the selected layer's state, so that a kind can finish an edit
    // in progress first.
    virtual void BeforeAddKey() {}
    // Whether an edit of the kind's own runs across several mouse actions (a shape drawn point by
    // point); it becomes a step only once finished.
    virtual bool EditInProgress() const { return false; }
    // Finishes such an edit, before undo or redo replace the layers it works on.
    virtual void FinishEditInProgress() {}

    // --- for the kinds
    // Records the changes made since the last step as one step of the edit history (see
    // TEditHistory::Record); a kind calls it once an edit of its own controls is complete.
    void RecordStep(const QString& name, bool joinPrevious = false);
    // Inserts `layer` on top and selects it.
    void AddLayer(TLayerPtr layer);
    // The selected layer when it is of this editor's kind, else nullptr.
    TLayer* SelectedOwnLayer();
    void StopPlayback();
    TZemButton* MakeKnob(const char* name, QPoint position);
    // Calls `moved` with the knob's new left while it is dragged (the mouse holds the grip point).
    void ConnectKnob(TZemButton* knob, std::function<void(int)> moved);
    // The nine position presets "ZemButton1" … "ZemButton9": a 3 × 3 grid of `size`-pixel buttons
    // at the columns `lefts` and rows `tops`, captioned "Position"; `clicked` gets the number 1..9.
    std::array<TZemButton*, 9> MakePresetGrid(int size, const std::array<int, 3>& lefts,
                                              const std::array<int, 3>& tops,
                                              std::function<void(int)> clicked);
    void SetPositionBoxes(double x, double y); // with Updating set
    // Gives `layer` the moving mark's `preset` and plans its key frames on the selected video (or
    // takes them away when the preset is switched off), as one step of the history. False, with a
    // message and nothing changed, when the mark cannot be planned.
    bool ApplyMarkPreset(TLayer& layer, const TMovingMarkPreset& preset);
    // Plans a marked layer's key frames again after its size may have changed; quietly keeps the
    // ones it had when that cannot be done.
    void ReplanMark(TLayer& layer);
    // Redraws after an edit of animated values, showing the key it may have added at the playhead.
    void ShowEditedValues();
    TFastBMP& FrameBitmap() { return frameBitmap_; }
    // The captions and tracks painted behind the controls; a kind adds its own while it builds them.
    TEditorArtwork& Artwork() { return artwork_; }

    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TEditorState& state_;

private:
    void CreatePlaybackControls();
    void CreateTimelineControls();
    void CreateLayerControls();
    void CreatePropertyControls();
    void ConnectMouse();
    void CreateKeys();

    void ShowPlayButton(bool play);
    void PlaceSeekKnob(int knobLeft);
    void ShowPictureTime(); // knob, playhead, label for the decoded picture
    void AutoScroll();
    void LoadCommonValues(const TFrameValues& values);
    void LoadSelected(); // the selected layer (own kind) into every control
    void ShowValuesAtPlayhead();
    void LoadKey(int key);
    void ShowSelectedRow();
    void ShowKeyCommands(const TKeyCommands& commands);
    bool DecodeAt(int64_t timeUs);
    // Shows the key frame near `timeUs` for a drag; `exact` then shows the exact picture later.
    void ShowRoughPicture(int64_t timeUs, std::function<void()> exact);
    void ShowExactPicture(); // the seek a drag left rough, if any
    void StartDrag(QPoint origin);
    void CreateHistoryShortcuts();
    void ShowRestoredLayers();
    bool OwnsWindowOf(QObject* object) const;
    void RecordFinishedEdit();

    TEditorFrameLogic logic_;
    TEditHistory* history_ = nullptr;
    QMap<QString, QString> sampleRecipient_;
    std::shared_ptr<const TTextFieldValues> sampleValues_;
    bool editRecordQueued_ = false;
    TLayerList& layers_;
    TFastBMP& frameBitmap_;
    TFFDecoder& decoder_;
    std::function<const TList_item*()> selectedVideo_;
    std::function<bool()> closing_;
    const TLayerKind kind_;
    bool opened_ = false; // the video is open and shown
    bool copyKeyOnDrag_ = false;
    int knobGrip_ = 0; // where in the knob the mouse holds it
    TZemButton* draggedKnob_ = nullptr;
    QTimer seekRest_;                        // the mouse rests during a seek drag
    std::function<void()> pendingExactSeek_; // set while the picture shown is a drag's key frame
    Qt::CursorShape timelineCursor_ = Qt::ArrowCursor;
    Qt::CursorShape displayCursor_ = Qt::ArrowCursor;
    QImage background_;
    TEditorArtwork artwork_;
};
