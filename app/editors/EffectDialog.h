// The effect dialog "Effect": the selected video's picture on the left as it is and on the right
// through the effect pass, nine effect buttons sharing one value slider, the two mirror switches,
// reset and reset-all, its own play/pause/stop and seek bar. OK keeps the values; Cancel (or
// closing the window) puts back those in force when the dialog opened.
//
// Created once at start-up and shown modally by the main window, which stops its preview first.
// At creation it opens the overlay film of the old-film look and hands it to the effect pass; the
// pass keeps using it for the preview and for conversions, so the dialog must outlive every pass
// that may still run (the main window, which runs them, is destroyed first). Main thread only; it
// uses the main window's decoder while it is shown and closes the decoder's file when it closes.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QDialog>
#include <QImage>
#include <QTimer>

#include "core/FastBmp.h"
#include "editors/EffectDialogLogic.h"

class QLabel;
class TDecoderFilmSource;
class TFFDecoder;
class TZemButton;

// What the dialog works with; everything borrowed outlives the dialog, except the pass, which
// must not run any more once the dialog is gone.
struct TEffectDialogSources {
    TEffectSettings& Settings;
    TEffectPass& Pass;
    TFFDecoder& Decoder;                     // the main window's decoder
    std::function<QString()> SelectedFile;   // the selected video's file; empty when none
    std::unique_ptr<TFFDecoder> FilmDecoder; // owned by the dialog: reads the overlay film
    QString ProgramFolder;                   // with its trailing separator; holds Data/
};

class Teffect_form : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPlaybackInterval = 30;  // ms between preview pictures
    static constexpr int kErrorCloseDelay = 500;  // ms before "Open File Error!" closes the dialog
    static constexpr int kBusyRetryInterval = 15; // ms before a preview skipped while busy is redrawn

    explicit Teffect_form(TEffectDialogSources sources, QWidget* parent = nullptr);
    ~Teffect_form() override;

    // False when the overlay film could not be opened; the old-film effect is then unavailable.
    bool FilmAvailable() const { return filmAvailable_; }
    const TEffectDialogLogic& Logic() const { return logic_; }
    // The pictures shown, at the video's size: as decoded, and through the effects.
    const QImage& OriginalPicture() const { return originalShown_; }
    const QImage& EffectedPicture() const { return effectedShown_; }
    bool Playing() const { return Timer1.isActive(); }
    int64_t VideoDuration() const { return videoDuration_; }

    // The controls, by the names the window uses.
    QLabel *Image32, *Image, *Label1;
    TZemButton *JD_Button, *EJD_BUTTON, *Play_Button, *Pause_Button, *Stop_Button;
    std::array<TZemButton*, kEffectChoiceCount> ZemButtons{}; // ZemButton0 … ZemButton8, tags 0..8
    TZemButton *Image_sp1, *Image_sp2, *Image_cz1, *Image_cz2;
    TZemButton *RESET_BUTTON, *RESETALL_BUTTON, *OK_Button, *Cancel_Button;

    // The handlers, also driven directly by tests.
    void EffectButtonClick(int tag);
    void ValueSliderMoved(int left);
    void SeekBarMoved(int left);
    void PlayClick();
    void PauseClick();
    void StopClick();
    void ResetClick();
    void ResetAllClick();
    void FlipHClick(bool on);
    void FlipVClick(bool on);
    void Timer1Timer();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void CreateEffectButtons();
    void CreateSwitches();
    void ConnectKnob(TZemButton* knob, const std::function<void(int)>& moved);
    void OpenFilm(const QString& programFolder);

    // Opens the selected video and shows its first picture; false when it cannot.
    bool FormActivate();
    // "Open File Error!" after a short delay, then the dialog closes.
    void CloseWithOpenError();
    void ShowLogicState(); // buttons, knob, label and switches as the values are now
    void ShowPicture();    // the decoded picture on both sides
    void RenderEffected();
    void ClearPictures();
    void ShowPlaying(bool playing);
    void HoldPlayback();    // a knob is being dragged: the preview waits
    void ReleasePlayback(); // … and goes on when it is let go

    TEffectSettings& settings_;
    TEffectPass& pass_;
    TFFDecoder& decoder_;
    std::function<QString()> selectedFile_;
    std::unique_ptr<TDecoderFilmSource> film_;
    TEffectDialogLogic logic_;
    bool filmAvailable_ = false;
    bool activated_ = false;
    bool ticking_ = false;
    bool resumeAfterDrag_ = false;
    TZemButton* draggedKnob_ = nullptr; // the knob held down, if any
    int64_t videoDuration_ = 0;
    TFastBMP frame_;
    QImage originalShown_;
    QImage effectedShown_;
    QImage background_;
    QTimer Timer1;
    QTimer errorClose_;
    QTimer busyRetry_;
};
