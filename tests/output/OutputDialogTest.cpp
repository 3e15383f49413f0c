/*
 * Widget tests for TOutPut_form, the conversion dialog, driven through real clicks and key presses
 * against a scripted run. TFakeRun stands in for the conversion engine: it records each command
 * and flips its working and paused flags, so a test can check both the dialog's widgets and what
 * it asked of the run. The fixture hands the dialog a video count through a lambda, a temporary
 * program folder for its settings, and a folder chooser that answers without a modal window. A
 * test usually shows the dialog, clicks run, feeds progress through ShowProgress, ShowConverted
 * and Timer1Timer, then ends with Finish, a stop or a close.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "PromptRecorder.h"
#include "output/OutputDialog.h"
#include "settings/Settings.h"
#include "widgets/ZemButton.h"

namespace {

// The stop button's question, checked word for word, spaces and carriage return included.
const QString StopQuestion = "   Are you sure to stop converting?    \r"
                             "   Unfinished-conversion file in some formats cannot be played properly.   ";
// Closing the window asks the same thing with different spacing, so the two prompts can be told
// apart.
const QString CloseQuestion = "Are you sure to stop converting?\r"
                              "Unfinished-conversion file in some formats cannot be played properly.";

// The run as the dialog sees it: records the commands and starts "running" at once.
class TFakeRun : public TRunCommands {
public:
    // When WhilePreparing is set, the dialog is told it is preparing and the callback runs inside
    // StartTasks, as event handling would during the real preparation; a refusal ends preparation
    // without ever setting working.
    void StartTasks(TRunView& view) override {
        Calls << "start";
        if (WhilePreparing) {
            view.ShowPreparing(true);
            WhilePreparing();
            if (refuse) {
                view.ShowPreparing(false);
                return;
            }
        }
        working = true;
        view.ShowRunning();
    }
    void Pause() override {
        Calls << "pause";
        paused = true;
    }
    void Resume() override {
        Calls << "resume";
        paused = false;
    }
    void Stop() override {
        Calls << "stop";
        working = paused = false;
    }
    bool IsWorking() const override { return working; }
    bool IsPaused() const override { return paused; }
    void SendToTray() override { Calls << "tray"; }
    // Records the video bit rate or quality text each estimate was asked for, and returns the same
    // Estimates whatever the choices.
    std::vector<int64_t> EstimatedOutputBytes(const TOutputChoices& choices) const override {
        EstimatedFor << choices.VideoBitrate.Text();
        return Estimates;
    }

    QStringList Calls;
    bool working = false;
    bool paused = false;
    std::function<void()> WhilePreparing; // what happens while the tasks are being added
    bool refuse = false;                  // the preparation is given up
    std::vector<int64_t> Estimates;       // what the run expects the outputs to weigh
    mutable QStringList EstimatedFor;     // the bit rate or quality of each estimate asked for
};

// The asserts come first because QTest clicks a hidden or disabled widget without complaint, so a
// missed click would otherwise show up only as a confusing later failure; the point (3, 3) lies
// inside the button.
void ClickButton(TZemButton* button) {
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(3, 3));
}

class OutputDialogTest : public ::testing::Test {
protected:
    OutputDialogTest() {
        form.SetRunCommands(&run);
        // Replaces the folder dialog: records the folder browsing started from and returns
        // folderAnswer, which a test leaves unset to act as a cancelled browse.
        form.ChooseFolder = [this](QWidget*, const QString& start) {
            browsedFrom << start;
            return folderAnswer;
        };
    }

    // Every choice that a run should lock; the output folder box and its button are checked
    // separately because the folder radio buttons decide their state.
    QList<QWidget*> Settings() const {
        return {form.RadioButton1,     form.RadioButton2,   form.ComboBox_format,
                form.cboFrameSize,     form.VideoBitrate,   form.Video_Encoder,
                form.grpFrameRate,     form.grpAspectRatio, form.Norm,
                form.grpAudioChannels, form.AudioBitrate,   form.Audio_Encoder,
                form.Audio_SampleRate, form.AudioVolume};
    }

    // The run's working flag is only set by TFakeRun::StartTasks, so the assert proves the click
    // reached the run.
    void StartRun() {
        form.show();
        ClickButton(form.run_button);
        ASSERT_TRUE(run.working);
    }

    // Declaration order matters: programFolder reads dir's path and form takes programFolder, the
    // videoCount lambda and run, so these must be built before form.
    QTemporaryDir dir;
    QString programFolder = dir.path() + QDir::separator();
    int videoCount = 3;
    TPromptRecorder prompts;
    TFakeRun run;
    QStringList browsedFrom;
    QString folderAnswer;
    // The count is read through the lambda, so changing videoCount between showings changes the
    // "[1/N]" caption.
    TOutPut_form form{[this] { return videoCount; }, programFolder};
};

} // namespace

TEST_F(OutputDialogTest, RunningLocksTheSettingsAndASecondShowingStartsAfresh) {
    form.show();
    form.VBR_CHECK->click();
    form.grpAudioChannels->setCurrentIndex(2);
    ClickButton(form.run_button);
    for (QWidget* setting : Settings()) {
        EXPECT_FALSE(setting->isEnabled()) << setting->metaObject()->className();
    }
    EXPECT_FALSE(form.Edit1->isEnabled());
    EXPECT_FALSE(form.openfolderbutton->isEnabled());
    EXPECT_TRUE(form.back_button->isEnabled());
    EXPECT_TRUE(form.pause->isVisible());
    EXPECT_FALSE(form.run_button->isVisible());
    EXPECT_TRUE(form.Timer1.isActive());

    // ShowProgress takes the current clip's percentage first and the whole run's second:
    // Main_Gauge shows the 20.
    form.ShowClip("Current Clip [2/3]: /videos/b.avi");
    form.ShowProgress(40, 20);
    form.ShowConverted(0.2);
    EXPECT_EQ(form.Main_Gauge->text(), "20 %");
    // Forty ticks at a converted share of 0.2 give a total of 200 seconds and 160 left, shown as
    // 00:02:40.
    for (int second = 0; second < 40; ++second) {
        form.Timer1Timer();
    }
    EXPECT_EQ(form.Label19->text(), "00:02:40");
    // During a run the back button sends the program to the tray rather than closing.
    ClickButton(form.back_button);
    EXPECT_EQ(run.Calls.last(), "tray");

    // Finish only completes once the run reports it is no longer working.
    run.working = false;
    form.Finish();
    EXPECT_EQ(form.Gauge->text(), "100 %");
    EXPECT_FALSE(form.back_button->isEnabled());
    QTRY_VERIFY(!form.isVisible());
    EXPECT_EQ(run.Calls.last(), "stop"); // the finishing step waits for the encoder
    EXPECT_TRUE(prompts.Messages.isEmpty());

    // A new showing rereads the video count and clears the clip caption, clock, bars, aborted flag
    // and timer.
    videoCount = 5;
    form.SetRunAborted();
    form.show();
    EXPECT_FALSE(form.RunAborted());
    EXPECT_EQ(form.Label20->text(), "Current Clip [1/5]: ");
    EXPECT_EQ(form.Label19->text(), "00:00:00");
    EXPECT_EQ(form.Clock().Elapsed(), 0);
    for (QProgressBar* bar : {form.Gauge, form.Main_Gauge}) {
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(bar->text(), "0 %");
    }
    EXPECT_TRUE(form.run_button->isVisible());
    EXPECT_FALSE(form.pause->isVisible());
    EXPECT_FALSE(form.back_button->isEnabled());
    EXPECT_FALSE(form.Timer1.isActive());
    for (QWidget* setting : Settings()) {
        // VideoBitrate stays disabled because VBR_CHECK is still checked from before the run.
        EXPECT_EQ(setting->isEnabled(), setting != form.VideoBitrate) << setting->metaObject()->className();
    }
    EXPECT_TRUE(form.Edit1->isEnabled());
    // The choices stay as the user left them.
    EXPECT_TRUE(form.VBR_CHECK->isChecked());
    EXPECT_EQ(form.grpAudioChannels->currentIndex(), 2);
    EXPECT_EQ(form.Choices().AudioChannels.Index, 2);
}

// Adding the tasks lets events in: the run button pressed again then must not start anything.
TEST_F(OutputDialogTest, RunAndSettingsAreLockedWhileTheTasksArePrepared) {
    // Both endings of the preparation: a refusal must unlock the settings, a real start must keep
    // them locked.
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "started");
        // A fresh fake each round, so Calls holds only this round's commands.
        run = TFakeRun();
        run.refuse = refused;
        run.WhilePreparing = [this] {
            EXPECT_FALSE(form.run_button->isEnabled());
            // This click on the disabled run button must be ignored, which is why Calls stays
            // {"start"} below.
            QTest::mouseClick(form.run_button, Qt::LeftButton, {}, QPoint(3, 3));
            for (QWidget* setting : Settings()) {
                EXPECT_FALSE(setting->isEnabled()) << setting->metaObject()->className();
            }
        };
        form.show();
        ClickButton(form.run_button);
        EXPECT_EQ(run.Calls, QStringList{"start"});
        // Enabled again: to start once more after a refusal, or to resume once paused.
        EXPECT_TRUE(form.run_button->isEnabled());
        EXPECT_EQ(form.ComboBox_format->isEnabled(), refused);
        // hide and done(0) end this showing so the next round shows the dialog from scratch.
        form.hide();
        form.done(0);
    }
}

// With "original folders" chosen, each run's end and the next showing must not reenable the folder
// box, while the new-folder radio button stays available.
TEST_F(OutputDialogTest, OriginalFoldersKeepTheFolderBoxDisabledAfterEverySetUp) {
    form.show();
    form.RadioButton1->click();
    EXPECT_FALSE(form.Choices().ToNewFolder);
    // Two full run, finish and show cycles, so the state set when the dialog is shown again is
    // checked as well.
    for (int showing = 0; showing < 2; ++showing) {
        EXPECT_FALSE(form.Edit1->isEnabled());
        EXPECT_FALSE(form.openfolderbutton->isEnabled());
        EXPECT_TRUE(form.RadioButton2->isEnabled());
        ClickButton(form.run_button);
        run.working = false;
        form.Finish();
        QTRY_VERIFY(!form.isVisible());
        form.show();
    }
    form.RadioButton2->click();
    EXPECT_TRUE(form.Edit1->isEnabled());
    EXPECT_TRUE(form.openfolderbutton->isEnabled());
}

TEST_F(OutputDialogTest, StopAsksWhileWorking) {
    struct TCase {
        bool answer;
        bool stopped;
    };
    // Refusing the stop question keeps the run going and the dialog open; accepting stops the run,
    // marks the run aborted and hides the dialog.
    for (const TCase test : {TCase{false, false}, TCase{true, true}}) {
        run = TFakeRun();
        prompts.Messages.clear();
        prompts.Captions.clear();
        prompts.Answer = test.answer;
        StartRun();
        ClickButton(form.ZemButton2);
        ASSERT_EQ(prompts.Messages, QStringList{StopQuestion}) << test.answer;
        EXPECT_EQ(prompts.Captions, QStringList{"Warning"});
        EXPECT_EQ(run.Calls.contains("stop"), test.stopped);
        EXPECT_EQ(form.RunAborted(), test.stopped);
        EXPECT_EQ(form.isVisible(), !test.stopped);
        EXPECT_EQ(run.working, !test.stopped);
        // Ends this showing before the next case starts another run.
        form.hide();
        form.done(0);
    }
}

// With nothing running, the stop button closes and marks the run aborted without a question.
TEST_F(OutputDialogTest, StopWhileIdleClosesWithoutAsking) {
    form.show();
    ClickButton(form.ZemButton2);
    EXPECT_TRUE(prompts.Messages.isEmpty());
    EXPECT_TRUE(form.RunAborted());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(OutputDialogTest, PauseResumeAndClosingWhilePausedAsks) {
    StartRun();
    ClickButton(form.pause);
    EXPECT_TRUE(run.paused);
    EXPECT_FALSE(form.Timer1.isActive());
    EXPECT_TRUE(form.run_button->isVisible());
    EXPECT_FALSE(form.pause->isVisible());

    prompts.Answer = false;
    // A paused run still counts as working, so closing asks first; answering no keeps the dialog
    // and the run.
    form.close();
    EXPECT_EQ(prompts.Messages, QStringList{CloseQuestion});
    EXPECT_EQ(prompts.Captions, QStringList{"Warning"});
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(run.Calls.contains("stop"));

    // The run button, shown again while paused, resumes, so StartTasks is not called a second
    // time.
    ClickButton(form.run_button); // resumes, does not start again
    EXPECT_EQ(run.Calls, (QStringList{"start", "pause", "resume"}));
    EXPECT_TRUE(form.Timer1.isActive());
    EXPECT_TRUE(form.pause->isVisible());

    prompts.Answer = true;
    form.close();
    EXPECT_EQ(prompts.Messages.size(), 2);
    EXPECT_EQ(run.Calls.last(), "stop");
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Timer1.isActive());
}

TEST_F(OutputDialogTest, FolderButtonWritesTheFolderOnlyOnConfirm) {
    // The default output folder is picked when the dialog is built, so the folder must exist
    // before this second dialog is created.
    ASSERT_TRUE(QDir(programFolder).mkdir("OutputVideo"));
    TOutPut_form created([] { return 1; }, programFolder);
    created.ChooseFolder = form.ChooseFolder;
    const QString defaultFolder = programFolder + "OutputVideo" + QDir::separator();
    EXPECT_EQ(created.Edit1->text(), defaultFolder);
    created.show();

    // No settings file exists after a cancelled browse: the folder is written only once one is
    // chosen.
    TSettingsStore settings(programFolder);
    ClickButton(created.openfolderbutton); // cancelled
    EXPECT_EQ(browsedFrom, QStringList{defaultFolder});
    EXPECT_EQ(created.Edit1->text(), defaultFolder);
    EXPECT_FALSE(QFile::exists(settings.FilePath()));

    folderAnswer = dir.path() + "/chosen";
    ClickButton(created.openfolderbutton);
    EXPECT_EQ(created.Edit1->text(), folderAnswer);
    EXPECT_EQ(created.Choices().OutputFolder, folderAnswer);
    EXPECT_EQ(settings.Read(SettingKeys::OutputDIR), folderAnswer);
    // The next browse starts from the folder last chosen.
    ClickButton(created.openfolderbutton);
    EXPECT_EQ(browsedFrom.last(), folderAnswer);
}

TEST_F(OutputDialogTest, FormatChangeReplacesTheDependentLists) {
    form.show();
    EXPECT_EQ(form.Video_Encoder->count(), 5);
    // Until the format changes, the encoder lists are the ones built in with the dialog.
    EXPECT_EQ(form.Audio_Encoder->itemText(1), "AAC"); // the design-time list until a change
    // The frame size chosen beforehand is replaced by the 3gp list's own choice.
    form.cboFrameSize->setCurrentIndex(3);
    form.ComboBox_format->setCurrentIndex(of3gp);
    EXPECT_EQ(form.Choices().Format.Index, of3gp);
    EXPECT_EQ(form.cboFrameSize->currentText(), "176x144 - qcif");
    EXPECT_EQ(form.Choices().FrameSize.Text(), "176x144 - qcif");
    EXPECT_EQ(form.Video_Encoder->count(), 2);
    EXPECT_EQ(form.Video_Encoder->itemText(1), "H263");

    // DVD offers two norms with NTSC selected, a single frame rate and an "Auto" frame size; the
    // norm list's first entry is PAL.
    form.ComboBox_format->setCurrentIndex(ofDvd);
    EXPECT_EQ(form.Norm->count(), 2);
    EXPECT_EQ(form.Norm->currentText(), "NTSC");
    EXPECT_EQ(form.grpFrameRate->count(), 1);
    EXPECT_EQ(form.cboFrameSize->currentText(), "Auto");
    form.Norm->setCurrentIndex(0);
    EXPECT_EQ(form.Choices().Norm.Text(), "PAL");
}

TEST_F(OutputDialogTest, UnknownLengthShowsBusyBarsAndNoEstimate) {
    StartRun();
    // -1 for both shares means the length is unknown: a maximum of 0 turns the bar into Qt's busy
    // indicator and the remaining time cannot be estimated.
    form.ShowProgress(-1, -1);
    EXPECT_EQ(form.Main_Gauge->maximum(), 0);
    form.Timer1Timer();
    EXPECT_EQ(form.Label19->text(), "??:??:??");
    // Once the share is known the bar gets its range back; two seconds at half done give 4 seconds
    // in all, 2 left.
    form.ShowProgress(50, 50);
    form.ShowConverted(0.5);
    EXPECT_EQ(form.Main_Gauge->maximum(), 100);
    EXPECT_EQ(form.Main_Gauge->text(), "50 %");
    form.Timer1Timer();
    EXPECT_EQ(form.Label19->text(), "00:00:02");
}

// Every drop-down shows its longest item whole under every format, and the columns stay apart and
// inside the dialog.
TEST_F(OutputDialogTest, DropDownsAreAsWideAsTheirLongestItem) {
    form.show();
    const QList<QComboBox*> left = {form.cboFrameSize,     form.Video_Encoder, form.grpAspectRatio,
                                    form.grpAudioChannels, form.Audio_Encoder, form.AudioVolume};
    const QList<QComboBox*> right = {form.VideoBitrate, form.grpFrameRate, form.Norm, form.AudioBitrate,
                                     form.Audio_SampleRate};
    // Each format rebuilds the lists, so widths are checked under every format.
    for (int format = 0; format < kOutputFormatCount; ++format) {
        form.ComboBox_format->setCurrentIndex(format);
        for (QComboBox* box : left + right + QList<QComboBox*>{form.ComboBox_format}) {
            // A throwaway combo with the same font and items, sized to its contents, gives the
            // width the longest item needs.
            QComboBox measure;
            measure.setFont(box->font());
            measure.setSizeAdjustPolicy(QComboBox::AdjustToContents);
            for (int item = 0; item < box->count(); ++item) {
                measure.addItem(box->itemText(item));
            }
            EXPECT_GE(box->width(), measure.sizeHint().width())
                << "format " << format << ": " << box->currentText().toStdString();
            // Every box must end at least 8 pixels inside the dialog's right edge.
            EXPECT_LE(box->geometry().right(), form.width() - 8);
        }
    }
    for (QComboBox* box : left) {
        for (QComboBox* other : right) {
            // A left-column box must end more than 60 pixels before any right-column box starts.
            EXPECT_LT(box->geometry().right(), other->x() - 60) << "room for the right column's captions";
        }
    }
    // The bit rate box must not run into the VBR check box beside it.
    EXPECT_LE(form.VideoBitrate->geometry().right(), form.VBR_CHECK->x());
    EXPECT_EQ(form.grpAudioChannels->findText("5.1 Channel Surround"), 3);
}

// The format and the output folder typed in the box (an existing folder) come back with the next
// start; a folder that does not exist is not kept.
TEST_F(OutputDialogTest, FormatAndTypedFolderAreRememberedForTheNextStart) {
    const QString typed = dir.path() + "/typed";
    ASSERT_TRUE(QDir().mkpath(typed));
    {
        TOutPut_form first([] { return 1; }, programFolder);
        first.SetRunCommands(&run);
        first.show();
        first.ComboBox_format->setCurrentIndex(ofMkv);
        first.Edit1->clear();
        // The folder is typed into the box rather than browsed, so the typed text is what gets
        // kept.
        QTest::keyClicks(first.Edit1, typed);
        ClickButton(first.run_button);
        run.Stop();
        first.close();
    }
    TOutPut_form second([] { return 1; }, programFolder);
    EXPECT_EQ(second.Edit1->text(), typed);
    EXPECT_EQ(second.Choices().OutputFolder, typed);
    EXPECT_EQ(second.ComboBox_format->currentIndex(), ofMkv);
    EXPECT_EQ(second.Video_Encoder->itemText(2), "AVC1"); // the format's own lists

    second.show();
    second.Edit1->clear();
    // A folder that does not exist is typed and the dialog closed: the third dialog below must
    // still offer the earlier folder.
    QTest::keyClicks(second.Edit1, dir.path() + "/not there");
    second.close();
    EXPECT_EQ(TOutPut_form([] { return 1; }, programFolder).Edit1->text(), typed);
}

// "Recipients..." takes a list only whole: a good one shows its count and goes to the run, a bad
// one is refused with the reader's message (naming the line) and leaves the choice as it was;
// "Clear" goes back to one output per video; both are locked while a run goes.
TEST_F(OutputDialogTest, RecipientsListIsShownWithItsCountOrRefused) {
    QString chosen;
    // Both hooks stand in for the file dialog and the list reader: a file ending in "bad.csv"
    // fails with a message naming a line, any other counts 12 recipients.
    form.ChooseRecipients = [&chosen](QWidget*) { return chosen; };
    form.CountRecipients = [](const QString& file, QString* error) {
        if (file.endsWith("bad.csv")) {
            *error = file + ": line 3: 2 values for 3 columns";
            return -1;
        }
        return 12;
    };
    form.show();
    EXPECT_EQ(form.RecipientsFile(), "");
    EXPECT_EQ(form.Recipients_label->text(), "One output per video");
    EXPECT_FALSE(form.NoRecipients_button->isVisible());

    chosen = dir.path() + "/screeners.csv";
    QTest::mouseClick(form.Recipients_button, Qt::LeftButton);
    EXPECT_EQ(form.RecipientsFile(), chosen);
    EXPECT_EQ(form.Recipients_label->text(), "12 recipients: screeners.csv");

    chosen = dir.path() + "/bad.csv";
    // The reader's error is shown as a message and the earlier good list stays chosen.
    QTest::mouseClick(form.Recipients_button, Qt::LeftButton);
    EXPECT_EQ(prompts.Messages, QStringList{chosen + ": line 3: 2 values for 3 columns"});
    EXPECT_EQ(form.RecipientsFile(), dir.path() + "/screeners.csv");

    StartRun();
    // Both recipient buttons are locked while the run goes.
    EXPECT_FALSE(form.Recipients_button->isEnabled());
    EXPECT_FALSE(form.NoRecipients_button->isEnabled());
    run.working = false;
    form.Finish();
    QTRY_VERIFY(!form.isVisible());
    form.show(); // the next showing: the list is still chosen, and may be cleared
    EXPECT_EQ(form.RecipientsFile(), dir.path() + "/screeners.csv");
    ASSERT_TRUE(form.NoRecipients_button->isEnabled());
    QTest::mouseClick(form.NoRecipients_button, Qt::LeftButton);
    EXPECT_EQ(form.RecipientsFile(), "");
    EXPECT_EQ(form.Recipients_label->text(), "One output per video");
}

// The formats of today's players choose a quality where the others choose a bit rate: no VBR
// switch, "Same as source" first; the expected size follows every choice.
TEST_F(OutputDialogTest, ModernFormatsChooseAQualityAndShowTheExpectedSize) {
    // Two outputs of 3 MB and 1 MB give the expected size of about 4.0 MB shown below.
    run.Estimates = {3 * 1024 * 1024, 1024 * 1024};
    form.show();
    form.VBR_CHECK->click();
    EXPECT_FALSE(form.VideoBitrate->isEnabled());
    EXPECT_EQ(form.EstimateLabel->text(), "Estimated size: about 4.0 MB");

    // HEVC picks a quality instead of a bit rate: the VBR switch is disabled and the list starts
    // at "Same as source".
    form.ComboBox_format->setCurrentIndex(ofHevc);
    EXPECT_EQ(form.VideoBitrate->currentText(), "Same as source");
    EXPECT_EQ(form.VideoBitrate->itemText(3), "Small");
    EXPECT_FALSE(form.VBR_CHECK->isEnabled());
    EXPECT_TRUE(form.VideoBitrate->isEnabled());
    form.VideoBitrate->setCurrentIndex(1);
    // Each new choice asks the run for a fresh estimate; index 1 of the quality list is "High".
    EXPECT_EQ(run.EstimatedFor.last(), "High");

    // MP4 keeps the chosen quality, but the box stays disabled while VBR is checked.
    form.ComboBox_format->setCurrentIndex(ofMp4); // x264 offers the qualities too
    EXPECT_EQ(form.VideoBitrate->currentText(), "High");
    EXPECT_TRUE(form.VBR_CHECK->isEnabled());
    EXPECT_FALSE(form.VideoBitrate->isEnabled()); // VBR is still checked
    // WMV goes back to bit rates, whose list starts with "Keep Original" and offers no qualities.
    form.ComboBox_format->setCurrentIndex(ofWmv);
    EXPECT_EQ(form.VideoBitrate->currentText(), "Keep Original");
    EXPECT_FALSE(form.VideoBitrate->findText("High") >= 0);

    // The quality last chosen comes back at the next start, with the format.
    form.ComboBox_format->setCurrentIndex(ofWebmAv1);
    form.VideoBitrate->setCurrentIndex(form.VideoBitrate->findText("Small"));
    // A dialog built now reads the format and quality saved by the changes above.
    TOutPut_form next([] { return 1; }, programFolder);
    EXPECT_EQ(next.ComboBox_format->currentIndex(), ofWebmAv1);
    EXPECT_EQ(next.VideoBitrate->currentText(), "Small");
    // After this change, the next dialog is expected to start on "Same as source" again.
    form.VideoBitrate->setCurrentIndex(form.VideoBitrate->findText("1500"));
    TOutPut_form third([] { return 1; }, programFolder);
    EXPECT_EQ(third.VideoBitrate->currentText(), "Same as source");
}
