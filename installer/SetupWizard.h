// The setup window "Setup-Norvane Lumetra": eight pages (welcome, licence, destination, menu
// folder, additional tasks, ready, installing, finished) with fixed navigation, the default
// destination, the free-space label, the application-menu folder list, the cancel questions and
// "Finish". "Install" hands the choices to TInstallRun. Main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QWidget>

#include "InstallPlaces.h"
#include "InstallRun.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TPayload;
class TZemLabel;

enum TWizardPage {
    WelcomePage,
    LicencePage,
    DestinationPage,
    MenuPage,
    TasksPage,
    ReadyPage,
    InstallingPage,
    FinishedPage
};

class TSetupWizard : public QWidget, private TInstallView {
    Q_OBJECT
public:
    // Starts the installed program (path, working folder); tests record instead.
    using TProgramLauncher = std::function<void(const QString& program, const QString& folder)>;

    // `payload` is borrowed and may be null (then "Install" does nothing); `licenceText` fills the
    // licence box.
    TSetupWizard(const TPayload* payload, TInstallPlaces places, const QString& licenceText,
                 QWidget* parent = nullptr);
    ~TSetupWizard() override;

    void SetFilePause(std::chrono::milliseconds pause) { filePause_ = pause; }
    void SetProgramLauncher(TProgramLauncher launcher) { launcher_ = std::move(launcher); }

    int CurrentPage() const;
    // True once the user chose to leave; the program ends when the event loop returns.
    bool ExitRequested() const { return exitRequested_; }
    const TInstallRun* LastRun() const { return run_.get(); }

    // Named controls (tests drive them like a user).
    QPushButton *BackButton, *NextButton, *CancelButton;
    QRadioButton *AcceptRadio, *DeclineRadio;
    QPlainTextEdit* LicenceBox;
    QLineEdit *Edit1, *Edit2;
    QPushButton* BrowseButton;
    QLabel* FreeSpaceLabel;
    QListWidget* MenuFolderList;
    QCheckBox *CheckBox4, *CheckBox1, *CheckBox3;
    TZemLabel *ReadyDestination, *InstallingPath;
    QLabel *ReadyMenuFolder, *ReadyDesktopIcon;
    QProgressBar* ProgressBar1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // TInstallView
    void ShowPage(int page) override;
    void SetDestination(const QString& destination, bool alsoPathLabels) override;
    void ShowCurrentFile(const QString& path) override;
    void SetProgress(int minimum, int maximum, int position) override;
    void ProcessEvents() override;
    void Wait(std::chrono::milliseconds pause) override;
    QWidget* MessageParent() override { return this; }

    void CreatePages(const QString& licenceText);
    QWidget* CreateWelcomePage();
    QWidget* CreateLicencePage(const QString& licenceText);
    QWidget* CreateDestinationPage();
    QWidget* CreateMenuPage();
    QWidget* CreateTasksPage();
    QWidget* CreateReadyPage();
    QWidget* CreateInstallingPage();
    QWidget* CreateFinishedPage();
    void CreateButtons();

    void NextClick();
    void BackClick();
    void CancelClick();
    void BrowseClick();
    void Install();
    void Finish();
    bool AskToLeave();
    void Leave();

    const TPayload* payload_;
    TInstallPlaces places_;
    QStackedWidget* pages_ = nullptr;
    std::unique_ptr<TInstallRun> run_;
    std::chrono::milliseconds filePause_{18};
    TProgramLauncher launcher_;
    bool running_ = false;
    bool exitRequested_ = false;
};
