// The wizard's pages driven like a user: navigation, the licence, the default destination, the
// free-space label, the menu folder list, the ready page and the cancel question.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "InstallerFixtures.h"
#include "PromptRecorder.h"
#include "SetupWizard.h"
#include "WizardLogic.h"
#include "ZemLabel.h"

namespace {

// The exact prompt text, compared whole against what the recorder captured, so any change to the
// wizard's wording must be made here as well.
const char* const CancelQuestion =
    "Exit Setup is not complete,If you exit now, the program will not be installed.\n"
    "You may run setup again another time to complete the installation.\n"
    "Exit Setup?";

// Walks from the welcome page to the destination page: Next leaves the welcome page, accepting the
// licence enables Next, and the second Next lands on the destination page.
void GoToDestination(TSetupWizard& wizard) {
    Click(wizard.NextButton);
    Click(wizard.AcceptRadio);
    Click(wizard.NextButton);
}

// Checks the fixed window size and title and that Back is hidden on the first page. It then checks
// that the licence radios switch whether Next is enabled, walks forward to the ready page, where
// Next reads Install, and walks back to the welcome page.
TEST(Wizard, NextAndBackFollowTheFixedPagesAndTheLicenceGatesNext) {
    TTestHome home;
    TSetupWizard wizard(nullptr, home.Places, "licence");
    EXPECT_EQ(wizard.size(), QSize(496, 362));
    EXPECT_EQ(wizard.windowTitle(), "Setup-Norvane Lumetra");
    EXPECT_TRUE(wizard.BackButton->isHidden());
    Click(wizard.NextButton);
    ASSERT_EQ(wizard.CurrentPage(), LicencePage);
    EXPECT_FALSE(wizard.NextButton->isEnabled());
    Click(wizard.AcceptRadio);
    EXPECT_TRUE(wizard.NextButton->isEnabled());
    Click(wizard.DeclineRadio);
    EXPECT_FALSE(wizard.NextButton->isEnabled());
    Click(wizard.AcceptRadio);
    // Relies on the page values from DestinationPage to ReadyPage being consecutive, so each Next
    // raises CurrentPage by exactly one.
    for (int page = DestinationPage; page <= ReadyPage; ++page) {
        Click(wizard.NextButton);
        EXPECT_EQ(wizard.CurrentPage(), page);
    }
    EXPECT_EQ(wizard.NextButton->text(), "Install");
    // Starts at TasksPage because the first Back from the ready page lands there.
    for (int page = TasksPage; page >= WelcomePage; --page) {
        Click(wizard.BackButton);
        EXPECT_EQ(wizard.CurrentPage(), page);
    }
}

// Runs once as a normal user and once as administrator. The proposed folder is Documents or
// ProgramFiles followed by "/Norvane Soft", and a typed folder is replaced by that default after
// going back to the licence page and forward again.
TEST(Wizard, LeavingTheLicencePageProposesTheDefaultDestinationAgain) {
    for (const bool administrator : {false, true}) {
        TTestHome home(administrator);
        TSetupWizard wizard(nullptr, home.Places, {});
        GoToDestination(wizard);
        const QString expected =
            (administrator ? home.Places.ProgramFiles : home.Places.Documents) + "/Norvane Soft";
        EXPECT_EQ(wizard.Edit1->text(), expected) << administrator;
        wizard.Edit1->setText("/somewhere/else");
        Click(wizard.BackButton);
        Click(wizard.NextButton);
        EXPECT_EQ(wizard.Edit1->text(), expected) << administrator;
    }
    // Calls DefaultDestination directly with a hand-built places value: for an administrator,
    // ProgramFiles "/opt" gives "/opt/Norvane Soft".
    TInstallPlaces administratorPlaces;
    administratorPlaces.Administrator = true;
    administratorPlaces.ProgramFiles = "/opt";
    EXPECT_EQ(WizardLogic::DefaultDestination(administratorPlaces), "/opt/Norvane Soft");
}

TEST(Wizard, FreeSpaceLabelFollowsTheTypedFolder) {
    TTestHome home;
    // The byte count is shown in units of 1024*1024 with two decimals: 512 MiB gives 512.00 and
    // 1536 KiB gives 1.50, while zero bytes gives an empty string rather than a zero amount.
    EXPECT_EQ(WizardLogic::FreeSpaceText(512LL * 1024 * 1024), "Space available: 512.00 MB");
    EXPECT_EQ(WizardLogic::FreeSpaceText(1536LL * 1024), "Space available: 1.50 MB");
    EXPECT_EQ(WizardLogic::FreeSpaceText(0), "");

    TSetupWizard wizard(nullptr, home.Places, {});
    GoToDestination(wizard);
    // Accepts any amount with two decimals, since the real free space of the test home is not
    // known in advance.
    const QRegularExpression shown("^Space available: \\d+\\.\\d\\d MB$");
    EXPECT_TRUE(shown.match(wizard.FreeSpaceLabel->text()).hasMatch())
        << wizard.FreeSpaceLabel->text().toStdString();
    // Each case pairs a typed folder with whether an amount should appear. Relative names and the
    // empty string give an empty label, while an absolute path that does not exist yet still shows
    // a figure.
    const struct {
        QString typed;
        bool shows;
    } cases[] = {
        {"relative/folder", false},        {"", false}, {"Norvane Soft", false},
        {home.Path("not/made/yet"), true}, // judged by its nearest existing parent
        {home.Dir.path(), true},
    };
    for (const auto& c : cases) {
        // setText alone must refresh the label, so the wizard has to react to the edit's text
        // change itself.
        wizard.Edit1->setText(c.typed);
        EXPECT_EQ(shown.match(wizard.FreeSpaceLabel->text()).hasMatch(), c.shows) << c.typed.toStdString();
        if (!c.shows) {
            EXPECT_EQ(wizard.FreeSpaceLabel->text(), "") << c.typed.toStdString();
        }
    }
}

// Creates three sub-folders in unsorted order plus a loose file under the applications folder. The
// list must show only the folders, sorted by name, and clicking one must replace the folder part
// of the menu path while keeping the program name.
TEST(Wizard, MenuFolderListOffersTheApplicationMenuSubFolders) {
    TTestHome home;
    for (const char* folder : {"Zeta", "Games", "Accessories"}) {
        QDir().mkpath(home.Places.Applications + "/" + folder);
    }
    // A plain file beside the folders, which must not appear in the list.
    WriteFile(home.Places.Applications + "/loose.desktop", "[Desktop Entry]\n");
    TSetupWizard wizard(nullptr, home.Places, {});
    GoToDestination(wizard);
    Click(wizard.NextButton);
    ASSERT_EQ(wizard.CurrentPage(), MenuPage);
    EXPECT_EQ(wizard.Edit2->text(), "Norvane Soft/Norvane Lumetra");
    QStringList listed;
    for (int row = 0; row < wizard.MenuFolderList->count(); ++row) {
        listed << wizard.MenuFolderList->item(row)->text();
    }
    EXPECT_EQ(listed, QStringList({"Accessories", "Games", "Zeta"}));
    // After sorting, row 1 is "Games".
    QListWidgetItem* games = wizard.MenuFolderList->item(1);
    QTest::mouseClick(wizard.MenuFolderList->viewport(), Qt::LeftButton, {},
                      wizard.MenuFolderList->visualItemRect(games).center());
    EXPECT_EQ(wizard.Edit2->text(), "Games/Norvane Lumetra");

    // While checked, the checkbox disables both the folder list and the edit; clicking it again
    // enables them again.
    Click(wizard.CheckBox4);
    EXPECT_FALSE(wizard.MenuFolderList->isEnabled());
    EXPECT_FALSE(wizard.Edit2->isEnabled());
    Click(wizard.CheckBox4);
    EXPECT_TRUE(wizard.Edit2->isEnabled());
}

// Types a destination and a menu folder, then visits the ready page twice, once with the desktop
// icon checked and once without. It goes back to the tasks page between visits so that the next
// Next rebuilds the summary.
TEST(Wizard, ReadyPageShowsTheChoices) {
    TTestHome home;
    TSetupWizard wizard(nullptr, home.Places, {});
    GoToDestination(wizard);
    wizard.Edit1->setText("/srv/apps");
    Click(wizard.NextButton);
    wizard.Edit2->setText("Video/Norvane Lumetra");
    Click(wizard.NextButton);
    for (const bool desktopIcon : {true, false}) {
        wizard.CheckBox1->setChecked(desktopIcon);
        Click(wizard.NextButton);
        ASSERT_EQ(wizard.CurrentPage(), ReadyPage);
        EXPECT_EQ(wizard.ReadyDestination->caption(), "/srv/apps");
        // The installing page's path caption must show the same destination as the ready page.
        EXPECT_EQ(wizard.InstallingPath->caption(), "/srv/apps");
        EXPECT_EQ(wizard.ReadyMenuFolder->text(), "Video/Norvane Lumetra");
        EXPECT_EQ(wizard.ReadyDesktopIcon->isHidden(), !desktopIcon);
        Click(wizard.BackButton);
    }
}

// Answering no leaves the wizard on the licence page without an exit request. Closing through the
// title bar asks the same question again, and a yes then sets the exit request.
TEST(Wizard, CancelAsksAndNoStaysOnThePage) {
    TTestHome home;
    TPromptRecorder prompts;
    TSetupWizard wizard(nullptr, home.Places, {});
    Click(wizard.NextButton);
    // The recorder gives this answer to the next prompt instead of showing a dialog.
    prompts.Answer = false;
    Click(wizard.CancelButton);
    EXPECT_EQ(wizard.CurrentPage(), LicencePage);
    EXPECT_FALSE(wizard.ExitRequested());
    ASSERT_EQ(prompts.Messages, QStringList{CancelQuestion});
    EXPECT_EQ(prompts.Captions, QStringList{"Tip"});
    prompts.Answer = true;
    // close() still returns false after a yes; the choice is reported through ExitRequested
    // instead.
    EXPECT_FALSE(wizard.close()); // the title bar asks the same question
    EXPECT_EQ(prompts.Messages.size(), 2);
    EXPECT_TRUE(wizard.ExitRequested());
}

// The path must come back unchanged when the width fits it exactly. Otherwise the result must be
// the longest start of the path that, followed by "...", fits the width.
TEST(ZemLabel, LongCaptionsEndWithThreeDots) {
    const QFontMetrics metrics(QFont("DejaVu Sans", 9));
    const QString path = "/home/user/Documents/Norvane Soft/Norvane Lumetra/Example/Animated/073.gif";
    EXPECT_EQ(ElideWithDots(path, metrics, metrics.horizontalAdvance(path)), path);
    for (const int width : {40, 120, 300}) {
        const QString shown = ElideWithDots(path, metrics, width);
        ASSERT_TRUE(shown.endsWith("...")) << width;
        const QString kept = shown.chopped(3);
        EXPECT_TRUE(path.startsWith(kept));
        EXPECT_LE(metrics.horizontalAdvance(shown), width);
        // One more character of the path before the dots must overflow the width, which proves the
        // kept start is as long as possible.
        EXPECT_GT(metrics.horizontalAdvance(path.left(kept.size() + 1) + "..."), width)
            << "not the longest start";
    }
}

} // namespace
