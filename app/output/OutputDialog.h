// The output dialog ("Output Process"): the destination, the output format and its eleven settings,
// and the progress of a conversion run with pause, resume, back (to the tray) and stop. Created once
// at start-up and shown modally by the run command; the choices stay as the user left them between
// showings, the progress starts again on each. The conversion itself is the run's (TRunCommands,
// set with SetRunCommands); the dialog shows what the run reports through TRunView.
// Main thread only. The public controls are children of the window, which owns them.
#pragma once

#include <array>
#include <functional>

#include <QDialog>
#include <QImage>
#include <QTimer>

#include "output/OutputChoices.h"
#include "output/RunClock.h"
#include "output/RunView.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TZemButton;

class TOutPut_form : public QDialog, public TRunView {
    Q_OBJECT
public:
    // videoCount: the number of listed videos, read at each set-up. programFolder: where Setup.ini
    // lives; empty means beside the running program.
    explicit TOutPut_form(std::function<int()> videoCount, const QString& programFolder = QString(),
                          QWidget* parent = nullptr);

    // The run behind the buttons; the caller keeps ownership. Without one the buttons do nothing.
    void SetRunCommands(TRunCommands* commands) {
        commands_ = commands;
        ShowEstimate();
    }

    // Asks for a folder starting at `startFolder`; an empty answer means cancelled. A Qt folder
    // dialog by default; tests replace it.
    std::function<QString(QWidget* parent, const QString& startFolder)> ChooseFolder;
    // Asks for a recipients list (CSV); an empty answer means cancelled. A Qt file dialog by
    // default; tests replace it.
    std::function<QString(QWidget* parent)> ChooseRecipients;
    // Reads a recipients list: its number of recipients, or -1 with `error` naming the faulty line.
    // Set by the program, which holds the list's reader; unset, no list can be chosen.
    std::function<int(const QString& file, QString* error)> CountRecipients;

    // TRunView
    TOutputChoices& Choices() override;
    void ShowPreparing(bool preparing) override;
    void ShowRunning() override;
    void ShowClip(const QString& text) override;
    void ShowProgress(int currentPercent, int totalPercent) override;
    void ShowConverted(double share) override { converted_ = share; }
    void Finish() override;
    void ShowPaused(bool paused) override { ShowRunOrPause(!paused); }
    QString ElapsedTimeText() const override { return clock_.ElapsedText(); }
    QString RemainingTimeText() const override { return clock_.RemainingText(); }
    QString RecipientsFile() const override { return recipientsFile_; }
    bool RunAborted() const override { return runAborted_; }
    void SetRunAborted() override { runAborted_ = true; }

    // The clock's step, once a second while Timer1 runs.
    void Timer1Timer();
    const TRunClock& Clock() const { return clock_; }

    QRadioButton* RadioButton1; // "Original Folder(s)"
    QRadioButton* RadioButton2; // "To New Folder"
    QLineEdit* Edit1;           // the output folder
    TZemButton* openfolderbutton;
    QComboBox* ComboBox_format;
    QComboBox* cboFrameSize;
    QComboBox* VideoBitrate;
    QCheckBox* VBR_CHECK;
    QComboBox* Video_Encoder;
    QComboBox* grpFrameRate;
    QComboBox* grpAspectRatio;
    QComboBox* Norm;
    QComboBox* grpAudioChannels;
    QComboBox* AudioBitrate;
    QComboBox* Audio_Encoder;
    QComboBox* Audio_SampleRate;
    QComboBox* AudioVolume;
    QCheckBox* text_check;            // "Subtitle (if have subtitle)"
    QPushButton* Recipients_button;   // "Recipients...": one copy of every video per recipient
    QLabel* Recipients_label;         // the chosen list and its number of recipients
    QPushButton* NoRecipients_button; // "Clear": back to one output per video
    QLabel* EstimateLabel;            // the outputs' expected size, "Estimated size: about 48.2 MB"
    QLabel* Label20;                  // the clip
    QProgressBar* Gauge;              // current task
    QProgressBar* Main_Gauge;
    QLabel* Label16; // elapsed time (hidden)
    QLabel* Label19; // remaining time
    TZemButton* back_button;
    TZemButton* run_button;
    TZemButton* pause;
    TZemButton* ZemButton2; // stop
    QTimer Timer1;          // the clock, 1000 ms
    QTimer Timer2;          // the finishing step, 1 ms, one shot

public slots:
    // A close request (close box, Escape, or close()) asks first while the encoder works.
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Where a drop-down sits: the format's own row, or the left or right column of the settings.
    enum class TColumn { Format, Left, Right };
    // One settings drop-down, its caption and the part of the choices it mirrors.
    struct TMirroredDropDown {
        QComboBox* Box;
        TDropDown TOutputChoices::*Choice;
        QLabel* Caption;
        TColumn Column;
    };

    void CreateDestination();
    void CreateFormat();
    void CreateVideoSettings();
    void CreateAudioSettings();
    void CreateProgress();
    void CreateButtons();
    void CreateRecipients();
    void Recipients_buttonClick();
    void ShowRecipients(const QString& file, int count);
    QComboBox* AddDropDown(const QString& caption, const QRect& captionPlace, const QRect& place,
                           TDropDown TOutputChoices::*choice, TColumn column);
    // Widens each drop-down to its longest item under any format, moves the columns apart as far
    // as that needs and widens the dialog with them.
    void FitToLongestItems();
    void PlaceAcross(int width);
    // The output folder typed in the box (not only one chosen with the folder button) and the
    // format are kept for the next start.
    void RememberDestination();
    void RememberFormat();
    void RememberQuality();
    void ReadRememberedFormat();
    TZemButton* AddPictureButton(const QString& label, const QRect& place);

    void SetUp();
    void ShowChoices();
    void DropDownChanged(TDropDown TOutputChoices::*choice, int index);
    void SetSettingsEnabled(bool enabled);
    void ShowDestinationEnabling();
    // The VBR check box is for the bit-rate formats; the formats of today's players choose a
    // quality in the bit rate's drop-down instead.
    void ShowRateEnabling();
    void ShowEstimate();
    void ShowBar(QProgressBar* bar, int percent);
    void ShowRunOrPause(bool running);

    void openfolderbuttonClick();
    void run_buttonClick();
    void pauseClick();
    void back_buttonClick();
    void ZemButton2Click();
    void Timer2Timer();
    bool CloseRequestAllowed();

    std::function<int()> videoCount_;
    QString programFolder_;
    TRunCommands* commands_ = nullptr;
    TOutputChoices choices_;
    std::array<TMirroredDropDown, 12> dropDowns_{};
    int mirroredCount_ = 0;
    TRunClock clock_;
    double converted_ = 0; // the share of the list's playing time converted; negative: unknown
    bool setUpDone_ = false;
    bool runAborted_ = false;
    QString recipientsFile_;  // empty: no list
    int recipientsCount_ = 0; // its recipients: each video is made that many times
    QImage background_;
};
