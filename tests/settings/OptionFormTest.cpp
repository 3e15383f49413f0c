/*
 * Drives the options dialog Toption_form through its widgets and checks that each change reaches
 * the settings file right away, by reading it back through a TSettingsStore on the same temporary
 * folder. The fixture builds a fresh folder, store and TPromptRecorder for each test, and the
 * tests read the recorder's Messages to see what the dialog reported. The tests cover first-start
 * defaults and the controls the two check boxes enable, Cancel putting back the values recorded
 * before the changes, Default resetting only part of the settings, the replaceable wave-file
 * chooser, and a refused write that is reported while the dialog keeps working.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "PromptRecorder.h"
#include "settings/OptionForm.h"
#include "widgets/ZemButton.h"

namespace {

// Keeps the trailing separator so a file name can be appended directly, as in Folder(dir) +
// "Complete.wav"; both the store and the form are given the folder in this form.
QString Folder(const QTemporaryDir& dir) {
    return dir.path() + QDir::separator();
}

// Sends a real mouse press and release at (3, 3) instead of calling click(), so the button's mouse
// handling is exercised; the point only has to fall inside the widget.
void ClickButton(TZemButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(3, 3));
}

// Members are built in declaration order, and dir must exist before store takes its path, so these
// fields must not be reordered.
class OptionFormTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TSettingsStore store{Folder(dir)};
    TPromptRecorder prompts;
};

} // namespace

// The inner block destroys the first form before the second is built, so the restarted form can
// learn the unchecked boxes only from the file.
TEST_F(OptionFormTest, FirstStartShowsTheDefaultsAndSoundBoxControlsItsPath) {
    {
        Toption_form form(nullptr, Folder(dir));
        EXPECT_EQ(form.ComboBox1->currentText(), "Open Destination Folder");
        EXPECT_EQ(form.PriorityButtons->checkedButton()->text(), "Normal");
        EXPECT_EQ(form.Edit3->text(), Folder(dir) + "Complete.wav");
        EXPECT_TRUE(form.Sound_complete->isChecked());
        EXPECT_TRUE(form.update_check->isChecked());
        EXPECT_EQ(form.ComboBox3->currentText(), "Every Week");
        EXPECT_TRUE(form.Edit3->isEnabled());

        // Unchecking the sound box disables the path edit and its folder button and is written at
        // once, with no OK step.
        form.Sound_complete->click();
        EXPECT_FALSE(form.Edit3->isEnabled());
        EXPECT_FALSE(form.SoundFolder_Button->isEnabled());
        EXPECT_FALSE(store.Read(SettingKeys::Sound));
        form.update_check->click();
        EXPECT_FALSE(form.ComboBox3->isEnabled());
    }
    // The disabled controls must follow from the stored boxes alone, because this form saw no
    // clicks.
    Toption_form restarted(nullptr, Folder(dir));
    EXPECT_FALSE(restarted.Sound_complete->isChecked());
    EXPECT_FALSE(restarted.Edit3->isEnabled());
    EXPECT_FALSE(restarted.SoundFolder_Button->isEnabled());
    EXPECT_FALSE(restarted.ComboBox3->isEnabled());
    // A normal start and its writes produce no report for the user.
    EXPECT_TRUE(prompts.Messages.isEmpty());
}

TEST_F(OptionFormTest, CancelPutsTheRecordedValuesBackIntoTheFile) {
    Toption_form form(nullptr, Folder(dir));
    form.show();
    form.PriorityButtons->button(0)->click(); // "Idle", stored at once
    EXPECT_EQ(store.Read(SettingKeys::ThreadMode), 0);
    form.ComboBox3->setCurrentIndex(2);
    EXPECT_EQ(store.Read(SettingKeys::Autoupdata), 2);
    // This is the main menu's route to the after-done choice; Cancel must still bring back the
    // recorded Open Destination Folder.
    form.SetAfterDone(AfterDoneShutDown);

    // The spy is attached after SetAfterDone, so the one signal it expects comes from Cancel
    // alone.
    QSignalSpy afterDone(&form, &Toption_form::AfterDoneSet);
    ClickButton(form.Cancel_Button);
    EXPECT_FALSE(form.isVisible());
    // Id 3 is the priority recorded at first start (shown as "Normal" in the first test); the
    // radio group and the file must agree on it.
    EXPECT_EQ(form.PriorityButtons->checkedId(), 3);
    EXPECT_EQ(store.Read(SettingKeys::ThreadMode), 3);
    // 1 is the interval recorded at first start, shown as "Every Week" in the first test.
    EXPECT_EQ(store.Read(SettingKeys::Autoupdata), 1);
    EXPECT_EQ(form.ComboBox1->currentIndex(), AfterDoneOpenFolder);
    ASSERT_EQ(afterDone.count(), 1);
    EXPECT_EQ(afterDone.at(0).at(0).toInt(), AfterDoneOpenFolder);
}

TEST_F(OptionFormTest, DefaultKeepsTheUpdateSettingsAndTheMenuFollowsTheList) {
    Toption_form form(nullptr, Folder(dir));
    QSignalSpy afterDone(&form, &Toption_form::AfterDoneSet);
    form.show();
    // Unchecking updates here must survive Default, which leaves the update settings alone.
    form.update_check->click();
    form.PriorityButtons->button(5)->click();
    form.ComboBox1->setCurrentIndex(AfterDoneShutDown); // as the user picks it
    form.SetAfterDone(AfterDoneRestart);                // as the main menu sets it
    EXPECT_EQ(form.ComboBox1->currentText(), "Restart Computer");

    // Default keeps the dialog open, resets after-done to No Action and priority to 3, and emits
    // one more signal.
    ClickButton(form.Default_Button);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ComboBox1->currentText(), "No Action");
    EXPECT_EQ(form.PriorityButtons->checkedId(), 3);
    EXPECT_FALSE(form.update_check->isChecked());
    EXPECT_FALSE(store.Read(SettingKeys::Updata));
    // Three signals in order: the user's pick, the menu's SetAfterDone, then Default's reset; a
    // route that emitted twice would change this count.
    ASSERT_EQ(afterDone.count(), 3);
    EXPECT_EQ(afterDone.at(0).at(0).toInt(), AfterDoneShutDown);
    EXPECT_EQ(afterDone.at(1).at(0).toInt(), AfterDoneRestart);
    EXPECT_EQ(afterDone.at(2).at(0).toInt(), AfterDoneNothing);
}

TEST_F(OptionFormTest, FolderButtonStoresTheChosenWaveFile) {
    Toption_form form(nullptr, Folder(dir));
    QString answer = dir.filePath("bell.wav");
    QString startFolder;
    // ChooseWaveFile stands in for the file dialog, so the test records the start folder and
    // supplies the answer; an empty answer means the user cancelled.
    form.ChooseWaveFile = [&](QWidget*, const QString& start) {
        startFolder = start;
        return answer;
    };
    ClickButton(form.SoundFolder_Button);
    // The chooser opens in the folder of the current sound path, without the trailing separator.
    EXPECT_EQ(startFolder, dir.path());
    EXPECT_EQ(form.Edit3->text(), dir.filePath("bell.wav"));
    EXPECT_EQ(store.Read(SettingKeys::SoundFile), dir.filePath("bell.wav"));

    answer.clear(); // cancelled
    ClickButton(form.SoundFolder_Button);
    // A cancelled choice leaves the stored path as the previous answer set it.
    EXPECT_EQ(store.Read(SettingKeys::SoundFile), dir.filePath("bell.wav"));
}

TEST_F(OptionFormTest, RefusedWriteIsReportedAndTheDialogGoesOn) {
    // A folder with the settings file's name makes every write fail; the dialog reports it once
    // while loading and once more for each later change.
    ASSERT_TRUE(QDir(dir.path()).mkdir(SettingKeys::FileName));
    Toption_form form(nullptr, Folder(dir));
    ASSERT_EQ(prompts.Messages.size(), 1);
    EXPECT_EQ(prompts.Messages[0], "Unable to write to " + store.FilePath());
    form.PriorityButtons->button(1)->click();
    EXPECT_EQ(prompts.Messages.size(), 2);
    // The new priority is still held in memory even though the file write failed.
    EXPECT_EQ(form.Values().Priority, 1);
}
