/*
 * Builds a fixed-size wizard of eight pixel-positioned pages in one QStackedWidget that share the
 * Back, Next and Cancel buttons. Page numbers used by ShowPage, NextClick and BackClick are the
 * stack indices, so the order in CreatePages fixes them. NextClick moves forward and fills each
 * next page from the earlier choices. On the Ready page it calls Install, which runs TInstallRun
 * synchronously with this widget as its TInstallView; the run drives the labels and progress bar
 * through ShowCurrentFile, SetProgress, ProcessEvents and Wait. Cancelling or closing asks first,
 * and during a run only records the request, so the program quits after Run returns.
 */
#include "SetupWizard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

#include "Payload.h"
#include "WizardArtwork.h"
#include "WizardLogic.h"
#include "ZemLabel.h"
#include "platform/UserPrompts.h"

namespace {

// The layout shared by all pages: the window is 496 by 362, the header band ends at 56, and the
// bottom band starts at 313, 14 pixels above the buttons that CreateButtons places at 327.
constexpr int WindowWidth = 496;
constexpr int WindowHeight = 362;
constexpr int HeaderHeight = 56;
constexpr int BottomBandTop = 313;
const QColor BodyGrey(236, 233, 216);

// The question AskToLeave puts to the user before Setup exits.
QString CancelQuestion() {
    return QStringLiteral("Exit Setup is not complete,If you exit now, the program will not be installed.\n"
                          "You may run setup again another time to complete the installation.\n"
                          "Exit Setup?");
}

// A page's background: a white header band over a grey body, or white with a grey bottom band.
class TPageBackground : public QWidget {
public:
    TPageBackground(bool headerBand, QWidget* parent) : QWidget(parent), headerBand_(headerBand) {}

protected:
    // Fills the whole page with one colour, then paints the other band over it. A header page is
    // grey with white from 0 to 56 and a grey line at 56. A side-picture page is white with grey
    // from 313 down. Both get the line at BottomBandTop.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), headerBand_ ? BodyGrey : QColor(Qt::white));
        if (headerBand_) {
            painter.fillRect(QRect(0, 0, width(), HeaderHeight), Qt::white);
            painter.setPen(QColor(160, 160, 160));
            painter.drawLine(0, HeaderHeight, width(), HeaderHeight);
        } else {
            painter.fillRect(QRect(0, BottomBandTop, width(), height() - BottomBandTop), BodyGrey);
        }
        painter.setPen(QColor(160, 160, 160));
        painter.drawLine(0, BottomBandTop, width(), BottomBandTop);
    }

private:
    bool headerBand_;
};

// A one-line label; by default it reaches to the window's right margin.
QLabel* AddLabel(QWidget* page, const QString& text, int x, int y, int width = 0) {
    auto* label = new QLabel(text, page);
    // A width of 0 means up to the right margin: x 176 gives 496 - 8 - 176 = 312 pixels. The
    // height is fixed at 16, one line.
    label->setGeometry(x, y, width > 0 ? width : WindowWidth - 8 - x, 16);
    return label;
}

QLabel* AddLargeLabel(QWidget* page, const QString& text, int x, int y) {
    // A fixed 300-pixel width and 22-pixel height keep the bold 15-pixel text from being clipped.
    QLabel* label = AddLabel(page, text, x, y, 300);
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setPixelSize(15);
    font.setBold(true);
    label->setFont(font);
    label->setFixedHeight(22);
    return label;
}

// A page with the header band: bold title, subtitle and the page icon.
QWidget* HeaderPage(QWidget* parent, const QString& title, const QString& subtitle) {
    auto* page = new TPageBackground(true, parent);
    QLabel* heading = AddLabel(page, title, 20, 10, 380);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPixelSize(12);
    bold.setBold(true);
    heading->setFont(bold);
    AddLabel(page, subtitle, 36, 28, 400);
    auto* icon = new QLabel(page);
    icon->setPixmap(WizardArtwork::PageIcon());
    // x = 496 - 32 - 14 = 450, so the icon's right edge sits 14 pixels from the window edge.
    icon->setGeometry(WindowWidth - 32 - 14, 12, 32, 32);
    return page;
}

QWidget* SidePicturePage(QWidget* parent) {
    auto* page = new TPageBackground(false, parent);
    auto* picture = new QLabel(page);
    picture->setPixmap(WizardArtwork::SidePicture());
    // The picture fills the left 164 pixels down to the bottom band, so text on these pages starts
    // at x 176.
    picture->setGeometry(0, 0, 164, 312);
    return page;
}

} // namespace

TSetupWizard::TSetupWizard(const TPayload* payload, TInstallPlaces places, const QString& licenceText,
                           QWidget* parent)
    : QWidget(parent), payload_(payload), places_(std::move(places)) {
    setWindowTitle(QStringLiteral("Setup-Norvane Lumetra"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(WindowWidth, WindowHeight);
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setPointSize(8);
    // The page texts are broken into lines for that narrow font; wider stand-ins are narrowed a little.
    font.setStretch(QFont::SemiCondensed);
    setFont(font);
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
    // Starts the program detached in its own folder, so it keeps running after the installer
    // quits; Finish calls it through this member.
    launcher_ = [](const QString& program, const QString& folder) {
        QProcess::startDetached(program, {}, folder);
    };
    // Order matters: ShowPage uses the buttons and AcceptRadio, so the pages and buttons must
    // exist first. The licence page's lambda touches NextButton only when the radio toggles, which
    // is after CreateButtons has run.
    CreatePages(licenceText);
    CreateButtons();
    ShowPage(WelcomePage);
}

TSetupWizard::~TSetupWizard() = default;

void TSetupWizard::CreatePages(const QString& licenceText) {
    pages_ = new QStackedWidget(this);
    pages_->setGeometry(0, 0, WindowWidth, WindowHeight);
    // The calls in a braced list run left to right, so this list order is the stack order and
    // fixes every page number.
    for (QWidget* page :
         {CreateWelcomePage(), CreateLicencePage(licenceText), CreateDestinationPage(), CreateMenuPage(),
          CreateTasksPage(), CreateReadyPage(), CreateInstallingPage(), CreateFinishedPage()}) {
        pages_->addWidget(page);
    }
}

QWidget* TSetupWizard::CreateWelcomePage() {
    QWidget* page = SidePicturePage(pages_);
    AddLargeLabel(page, QStringLiteral("Welcome to the Norvane Lumetra"), 176, 16);
    AddLargeLabel(page, QStringLiteral("Setup Wizard"), 176, 38);
    AddLabel(page, QStringLiteral("This will install Norvane Lumetra 3.1 on your computer."), 176, 80, 310);
    AddLabel(page, QStringLiteral("Click Next to continue,or Cancel to exit Setup."), 176, 110, 310);
    return page;
}

QWidget* TSetupWizard::CreateLicencePage(const QString& licenceText) {
    QWidget* page =
        HeaderPage(pages_, QStringLiteral("License Agreement"),
                   QStringLiteral("Please read the following important information before continuing."));
    AddLabel(page,
             QStringLiteral("Please read the following License Agreement. You must accept the terms of this"),
             24, 64);
    AddLabel(page, QStringLiteral("agreement before continuing with the installation."), 24, 80);
    LicenceBox = new QPlainTextEdit(licenceText, page);
    LicenceBox->setReadOnly(true);
    LicenceBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LicenceBox->setGeometry(36, 100, 424, 150);
    AcceptRadio = new QRadioButton(QStringLiteral("I accept the agreement"), page);
    AcceptRadio->setGeometry(36, 256, 300, 18);
    DeclineRadio = new QRadioButton(QStringLiteral("I do not accept the agreement"), page);
    DeclineRadio->setGeometry(36, 276, 300, 18);
    // Decline starts checked, and the two sibling radio buttons exclude each other. Accepting
    // enables Next through the toggled connection, and declining disables it again.
    DeclineRadio->setChecked(true);
    connect(AcceptRadio, &QRadioButton::toggled, this,
            [this](bool accepted) { NextButton->setEnabled(accepted); });
    return page;
}

QWidget* TSetupWizard::CreateDestinationPage() {
    QWidget* page = HeaderPage(pages_, QStringLiteral("Select Destination Location"),
                               QStringLiteral("Where should Norvane Lumetra be install?"));
    auto* folder = new QLabel(page);
    folder->setPixmap(WizardArtwork::FolderPicture());
    folder->setGeometry(36, 66, 32, 32);
    AddLabel(page, QStringLiteral("Setup will install Norvane Lumetra into the following folder."), 76, 74,
             380);
    AddLabel(
        page,
        QStringLiteral("To continue,click Next,If you would like to select a different folder,click Browse."),
        36, 110);
    Edit1 = new QLineEdit(page);
    Edit1->setGeometry(36, 134, 340, 21);
    BrowseButton = new QPushButton(QStringLiteral("Browse..."), page);
    BrowseButton->setGeometry(385, 134, 75, 21);
    connect(BrowseButton, &QPushButton::clicked, this, &TSetupWizard::BrowseClick);
    FreeSpaceLabel = AddLabel(page, QStringLiteral("Space available:"), 36, 270, 420);
    AddLabel(page, QStringLiteral("The program requires at least 21 MB of disk space."), 36, 288, 420);
    // Every change to the text, whether typed, browsed or set by NextClick, refreshes the
    // free-space line for the folder as written.
    connect(Edit1, &QLineEdit::textChanged, this,
            [this](const QString& text) { FreeSpaceLabel->setText(WizardLogic::FreeSpaceLabel(text)); });
    return page;
}

QWidget* TSetupWizard::CreateMenuPage() {
    QWidget* page =
        HeaderPage(pages_, QStringLiteral("Choose Start Menu Folder"),
                   QStringLiteral("Choose a Start Menu folder for the Norvane Lumetra shortcuts."));
    AddLabel(page,
             QStringLiteral("Select the Start Menu folder in which you would like to create the program's "
                            "shortcuts. You"),
             24, 64);
    AddLabel(page, QStringLiteral("can also enter a name to create a new folder."), 24, 80);
    Edit2 = new QLineEdit(WizardLogic::DefaultMenuFolder(), page);
    Edit2->setGeometry(36, 102, 424, 21);
    MenuFolderList = new QListWidget(page);
    MenuFolderList->setGeometry(36, 128, 424, 150);
    // A click copies the chosen entry into the edit through MenuFolderChoice; typing in the edit
    // leaves the list as it is.
    connect(MenuFolderList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Edit2->setText(WizardLogic::MenuFolderChoice(item->text())); });
    CheckBox4 = new QCheckBox(QStringLiteral("Do not create shortcuts"), page);
    CheckBox4->setGeometry(36, 286, 300, 18);
    // Greys out both the list and the edit; Install reads the box's state again.
    connect(CheckBox4, &QCheckBox::toggled, this, [this](bool noShortcuts) {
        MenuFolderList->setEnabled(!noShortcuts);
        Edit2->setEnabled(!noShortcuts);
    });
    return page;
}

QWidget* TSetupWizard::CreateTasksPage() {
    QWidget* page = HeaderPage(pages_, QStringLiteral("Select Additional Tasks"),
                               QStringLiteral("which additional tasks should be performed?"));
    AddLabel(page,
             QStringLiteral(
                 "Select the additional tasks you would like setup to perform while installing Norvane"),
             24, 64);
    AddLabel(page, QStringLiteral("Lumetra, then click Next."), 24, 80);
    AddLabel(page, QStringLiteral("Additional icons:"), 36, 110);
    CheckBox1 = new QCheckBox(QStringLiteral("Create a desktop icon"), page);
    CheckBox1->setGeometry(52, 130, 300, 18);
    // The desktop icon task is on by default.
    CheckBox1->setChecked(true);
    return page;
}

QWidget* TSetupWizard::CreateReadyPage() {
    QWidget* page =
        HeaderPage(pages_, QStringLiteral("Ready to install"),
                   QStringLiteral("Setup now ready to begin installing Norvane Lumetra on your computer."));
    AddLabel(page,
             QStringLiteral(
                 "Click install to continue with the installation,or click Back if you want to review or"),
             24, 64);
    AddLabel(page, QStringLiteral("change any settings."), 24, 80);
    auto* summary = new QFrame(page);
    summary->setFrameShape(QFrame::Box);
    summary->setGeometry(36, 104, 424, 196);
    summary->setAutoFillBackground(true);
    summary->setPalette(QPalette(Qt::white));
    AddLabel(summary, QStringLiteral("Destination location:"), 8, 8, 400);
    // This label's caption, not Edit1, is what Install takes as the destination; SetDestination
    // sets it when the Tasks page is left.
    ReadyDestination = new TZemLabel(summary);
    ReadyDestination->setGeometry(24, 26, 390, 16);
    AddLabel(summary, QStringLiteral("Start Menu folder:"), 8, 52, 400);
    ReadyMenuFolder = AddLabel(summary, QString(), 24, 70, 390);
    AddLabel(summary, QStringLiteral("Additional tasks:"), 8, 96, 400);
    AddLabel(summary, QStringLiteral("Additional icons:"), 24, 114, 390);
    // NextClick hides this line when the desktop icon task is unchecked.
    ReadyDesktopIcon = AddLabel(summary, QStringLiteral("Create a desktop icon"), 40, 132, 370);
    return page;
}

QWidget* TSetupWizard::CreateInstallingPage() {
    QWidget* page =
        HeaderPage(pages_, QStringLiteral("Installing"),
                   QStringLiteral("Please wait while Setup installs Norvane Lumetra on your Computer."));
    AddLabel(page, QStringLiteral("Extracting files..."), 36, 72);
    InstallingPath = new TZemLabel(page);
    // Matches the grey body of header pages so the label does not show as a white strip.
    InstallingPath->setBackground(BodyGrey);
    InstallingPath->setGeometry(36, 92, 424, 16);
    ProgressBar1 = new QProgressBar(page);
    ProgressBar1->setGeometry(36, 116, 424, 18);
    ProgressBar1->setTextVisible(false);
    return page;
}

QWidget* TSetupWizard::CreateFinishedPage() {
    QWidget* page = SidePicturePage(pages_);
    AddLargeLabel(page, QStringLiteral("Completing the Norvane Lumetra "), 176, 16);
    AddLargeLabel(page, QStringLiteral("Setup Wizard."), 176, 38);
    AddLabel(page, QStringLiteral("Setup has finished installing Norvane Lumetra on your "), 176, 80, 310);
    AddLabel(page, QStringLiteral("computer.The application may be launched by selecting the"), 176, 96, 310);
    AddLabel(page, QStringLiteral("installed icon."), 176, 112, 310);
    AddLabel(page, QStringLiteral("Click Finish to exit Setup"), 176, 140, 310);
    CheckBox3 = new QCheckBox(QStringLiteral("Launch Norvane Lumetra"), page);
    CheckBox3->setGeometry(176, 170, 300, 18);
    // Launching after Finish is on by default; Finish reads this box.
    CheckBox3->setChecked(true);
    return page;
}

void TSetupWizard::CreateButtons() {
    // Cancel sits at 496 - 10 - 75 = 411, Next at 411 - 10 - 75 = 326, and Back at 326 - 75 = 251,
    // so Back ends exactly where Next begins.
    const int top = 327;
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setGeometry(WindowWidth - 10 - 75, top, 75, 21);
    NextButton = new QPushButton(QStringLiteral("Next >"), this);
    NextButton->setGeometry(WindowWidth - 10 - 75 - 10 - 75, top, 75, 21);
    BackButton = new QPushButton(QStringLiteral("< Back"), this);
    BackButton->setGeometry(WindowWidth - 10 - 75 - 10 - 75 - 75, top, 75, 21);
    connect(CancelButton, &QPushButton::clicked, this, &TSetupWizard::CancelClick);
    connect(NextButton, &QPushButton::clicked, this, &TSetupWizard::NextClick);
    connect(BackButton, &QPushButton::clicked, this, &TSetupWizard::BackClick);
}

int TSetupWizard::CurrentPage() const {
    return pages_->currentIndex();
}

void TSetupWizard::ShowPage(int page) {
    pages_->setCurrentIndex(page);
    // Back appears only from the Licence to the Ready page, Next is hidden while installing, and
    // Cancel is hidden on the Finished page.
    BackButton->setVisible(page >= LicencePage && page <= ReadyPage);
    NextButton->setVisible(page != InstallingPage);
    CancelButton->setVisible(page != FinishedPage);
    NextButton->setText(page == ReadyPage      ? QStringLiteral("Install")
                        : page == FinishedPage ? QStringLiteral("Finish")
                                               : QStringLiteral("Next >"));
    // Coming back to the licence page restores the Next state that matches the radio choice.
    NextButton->setEnabled(page != LicencePage || AcceptRadio->isChecked());
    // "Finish" takes the place of "Cancel", rightmost.
    NextButton->move(page == FinishedPage ? CancelButton->pos() : QPoint(WindowWidth - 170, 327));
}

void TSetupWizard::NextClick() {
    switch (CurrentPage()) {
    case WelcomePage:
        ShowPage(LicencePage);
        break;
    case LicencePage:
        // Leaving the licence page always proposes the default again.
        Edit1->setText(WizardLogic::DefaultDestination(places_));
        // Refreshed directly as well, so the label is current whether or not setText emitted
        // textChanged.
        FreeSpaceLabel->setText(WizardLogic::FreeSpaceLabel(Edit1->text()));
        ShowPage(DestinationPage);
        break;
    case DestinationPage:
        // Cleared before refilling, so going back and forward does not duplicate the folders.
        MenuFolderList->clear();
        MenuFolderList->addItems(WizardLogic::MenuFolders(places_.Applications));
        ShowPage(MenuPage);
        break;
    case MenuPage:
        ShowPage(TasksPage);
        break;
    case TasksPage:
        // Copies the typed folder into the Ready and Installing labels; Install later reads it
        // from ReadyDestination.
        SetDestination(Edit1->text(), true);
        ReadyMenuFolder->setText(Edit2->text());
        ReadyDesktopIcon->setVisible(CheckBox1->isChecked());
        ShowPage(ReadyPage);
        break;
    case ReadyPage:
        // Blocks until the run ends, while the run keeps events flowing through ProcessEvents and
        // Wait.
        Install();
        break;
    case FinishedPage:
        Finish();
        break;
    default:
        break;
    }
}

void TSetupWizard::BackClick() {
    // Matches the pages where Back is shown; from the Licence page it returns to Welcome.
    if (CurrentPage() >= LicencePage && CurrentPage() <= ReadyPage) {
        ShowPage(CurrentPage() - 1);
    }
}

void TSetupWizard::BrowseClick() {
    // A cancelled dialog returns an empty string, which keeps the current folder.
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), Edit1->text());
    if (!chosen.isEmpty()) {
        Edit1->setText(chosen);
    }
}

void TSetupWizard::Install() {
    // The run processes events, so a second Install request could arrive while it is going;
    // running_ turns that away.
    if (payload_ == nullptr || running_) {
        return;
    }
    TInstallChoices choices;
    choices.Destination = ReadyDestination->caption();
    choices.MenuFolder = Edit2->text();
    choices.NoShortcuts = CheckBox4->isChecked();
    choices.DesktopIcon = CheckBox1->isChecked();
    // The wizard is the view the run reports to. run_ is kept after the run so that Finish can
    // read its Folder.
    TInstallView& view = *this;
    run_ = std::make_unique<TInstallRun>(*payload_, places_, view);
    run_->SetFilePause(filePause_);
    running_ = true;
    run_->Run(choices);
    running_ = false;
    // A cancel that came in during the run is carried out only now, after the files are written.
    if (exitRequested_) {
        Leave();
    }
}

void TSetupWizard::Finish() {
    hide();
    // run_ is null when Install never ran, and then nothing is launched.
    if (CheckBox3->isChecked() && run_) {
        launcher_(run_->Folder() + QLatin1String(InstallNames::Program), run_->Folder());
    }
    Leave();
}

bool TSetupWizard::AskToLeave() {
    // The dialog caption reads "Tips" during installation and "Tip" elsewhere.
    const QString caption = CurrentPage() == InstallingPage ? QStringLiteral("Tips") : QStringLiteral("Tip");
    return Prompts().AskYesNo(this, CancelQuestion(), caption, TPromptIcon::Question);
}

void TSetupWizard::CancelClick() {
    if (AskToLeave()) {
        // Files being written are not interrupted: the run ends first, then the program.
        exitRequested_ = true;
        // While running, Install calls Leave once Run returns.
        if (!running_) {
            Leave();
        }
    }
}

void TSetupWizard::Leave() {
    // Setting the flag makes closeEvent accept any later close without asking again.
    exitRequested_ = true;
    hide();
    QCoreApplication::quit();
}

void TSetupWizard::closeEvent(QCloseEvent* event) {
    // A close is accepted without asking on the Finished page or once leaving has begun. Any other
    // close is refused and handled like Cancel, question included.
    if (CurrentPage() == FinishedPage || exitRequested_) {
        event->accept();
        return;
    }
    event->ignore();
    CancelClick();
}

void TSetupWizard::SetDestination(const QString& destination, bool alsoPathLabels) {
    // Edit1 is always updated; with alsoPathLabels false, the summary and installing labels keep
    // their text.
    Edit1->setText(destination);
    if (alsoPathLabels) {
        ReadyDestination->setCaption(destination);
        InstallingPath->setCaption(destination);
    }
}

void TSetupWizard::ShowCurrentFile(const QString& path) {
    // During the run, each file's path replaces the destination that SetDestination put in this
    // label.
    InstallingPath->setCaption(path);
}

void TSetupWizard::SetProgress(int minimum, int maximum, int position) {
    // The range is set before the value, so the value is not clamped to the old range.
    ProgressBar1->setRange(minimum, maximum);
    ProgressBar1->setValue(position);
}

void TSetupWizard::ProcessEvents() {
    // Keeps the window painting and the Cancel button responsive while the run holds the main
    // thread.
    QCoreApplication::processEvents();
}

void TSetupWizard::Wait(std::chrono::milliseconds pause) {
    // A nested event loop waits for `pause` without blocking events. The single shot is tied to
    // `loop`, so it quits this loop and no other.
    QEventLoop loop;
    QTimer::singleShot(pause, &loop, &QEventLoop::quit);
    loop.exec();
}
