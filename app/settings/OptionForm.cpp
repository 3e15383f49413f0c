/*
 * Builds the fixed-size options window from placed controls and keeps it in step with a
 * TOptionPreferences in both directions. A user action on a control reaches a preferences setter
 * through Change. Every assignment the preferences make calls back into ShowValues, which sets the
 * controls again without re-firing the signals that started it. The constructor wires these
 * callbacks before the first Load, and showEvent records the values each time the window opens.
 * Cancel puts those recorded values back before closing, while Ok only closes, because each change
 * has already been written as it was made.
 */
#include "settings/OptionForm.h"

#include <initializer_list>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>

#include "settings/ProductInfo.h"
#include "settings/SettingsWriteGuard.h"
#include "widgets/ButtonArtwork.h"
#include "widgets/WindowArtwork.h"
#include "widgets/WindowKeys.h"
#include "widgets/ZemButton.h"

namespace {

// The item index is the TAfterDoneAction value, so the starting action 2 selects the third item,
// "Open Destination Folder".
const QStringList AfterDoneItems = {
    "No Action",        "Exit",     "Open Destination Folder", "Exit and Open Destinaltion Folder",
    "Restart Computer", "Shut Down"};
// Index i becomes radio button id i, so the starting priority 3 checks "Normal".
const QStringList PriorityItems = {"Idle", "Lowest", "Lower", "Normal", "Higher", "Highest"};
const QStringList IntervalItems = {"Every Day", "Every Week", "Every Month"};

// The default ChooseWaveFile; QFileDialog returns an empty string when the user cancels, which
// SoundFolder_ButtonClick treats as no choice.
QString AskForWaveFile(QWidget* parent, const QString& startFolder) {
    return QFileDialog::getOpenFileName(parent, QString(), startFolder,
                                        QStringLiteral("Wave File *.wav (*.wav)"));
}

} // namespace

Toption_form::Toption_form(QWidget* parent, const QString& programFolder)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ChooseWaveFile(AskForWaveFile), preferences_(TSettingsStore(programFolder)),
      background_(MakeOptionBackground()) {
    setWindowTitle(QStringLiteral("Option"));
    setFixedSize(OptionSize);
    QFont small = font();
    small.setPixelSize(12); // the six priorities share one row of the fixed-size dialog
    setFont(small);
    CreateAfterDoneGroup();
    CreatePriorityGroup();
    CreateSoundGroup();
    CreateUpdateGroup();
    CreateBottomButtons();

    // Both callbacks are set before loading, so every value Load assigns reaches the controls, and
    // each later after-done assignment reaches whoever listens to AfterDoneSet.
    preferences_.AfterDoneSet = [this](int index) { emit AfterDoneSet(index); };
    preferences_.Changed = [this] { ShowValues(); };
    // Shows the starting values first, because a loaded priority, path or interval equal to its
    // starting value returns early in its setter and never notifies.
    ShowValues();
    Change([this] { preferences_.Load(); });
}

void Toption_form::CreateAfterDoneGroup() {
    auto* caption = new QLabel(QStringLiteral("After Done:"), this);
    caption->setGeometry(20, 26, 80, 24);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems(AfterDoneItems);
    ComboBox1->setGeometry(104, 26, 316, 24);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &Toption_form::SetAfterDone);
}

void Toption_form::CreatePriorityGroup() {
    grpPriority = new QGroupBox(QStringLiteral("Thread Priority"), this);
    grpPriority->setGeometry(16, 84, 412, 54);
    auto* row = new QHBoxLayout(grpPriority);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    PriorityButtons = new QButtonGroup(this);
    for (int index = 0; index < PriorityItems.size(); ++index) {
        auto* item = new QRadioButton(PriorityItems[index], grpPriority);
        PriorityButtons->addButton(item, index);
        row->addWidget(item);
    }
    // idClicked fires only on a user click, not on the setChecked in ShowValues, so no signal
    // blocker is needed here; the same holds for the check boxes' clicked.
    connect(PriorityButtons, &QButtonGroup::idClicked, this,
            [this](int index) { Change([&] { preferences_.SetPriority(index); }); });
}

void Toption_form::CreateSoundGroup() {
    Edit3 = new QLineEdit(this);
    Edit3->setReadOnly(true);
    Edit3->setGeometry(20, 168, 368, 24);
    SoundFolder_Button = new TZemButton(this);
    SoundFolder_Button->SetPicture(MakeFolderButtonStrip(26));
    SoundFolder_Button->move(396, 167);
    connect(SoundFolder_Button, &TZemButton::Click, this, &Toption_form::SoundFolder_ButtonClick);

    Sound_complete = new QCheckBox(QStringLiteral("Play sound then the conversion finished."), this);
    Sound_complete->setGeometry(20, 198, 400, 22);
    connect(Sound_complete, &QCheckBox::clicked, this,
            [this](bool on) { Change([&] { preferences_.SetSoundOn(on); }); });
}

void Toption_form::CreateUpdateGroup() {
    update_check = new QCheckBox(QStringLiteral("Check for updates automatically:"), this);
    update_check->setGeometry(18, 256, 222, 22);
    connect(update_check, &QCheckBox::clicked, this,
            [this](bool on) { Change([&] { preferences_.SetUpdateCheck(on); }); });
    ComboBox3 = new QComboBox(this);
    ComboBox3->addItems(IntervalItems);
    ComboBox3->setGeometry(242, 255, 102, 24);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this,
            [this](int index) { Change([&] { preferences_.SetInterval(index); }); });
    CheckNow_Button = AddPictureButton(QStringLiteral("Check Now"), QRect(348, 253, 80, 28));
    connect(CheckNow_Button, &TZemButton::Click, this, &Toption_form::CheckNowClick);
    // A build without the maker's web site has nowhere to look for updates.
    for (QWidget* control : std::initializer_list<QWidget*>{update_check, ComboBox3, CheckNow_Button}) {
        control->setHidden(!ProductInfo::HasWebSite());
    }
}

void Toption_form::CreateBottomButtons() {
    Default_Button = AddPictureButton(QStringLiteral("Default"), QRect(16, 314, 84, 30));
    Ok_Button = AddPictureButton(QStringLiteral("Ok"), QRect(252, 314, 84, 30));
    Cancel_Button = AddPictureButton(QStringLiteral("Cancel"), QRect(344, 314, 84, 30));
    connect(Default_Button, &TZemButton::Click, this, &Toption_form::Default_ButtonClick);
    connect(Ok_Button, &TZemButton::Click, this, &QDialog::accept);
    SetDefaultButton(*this, *Ok_Button);
    connect(Cancel_Button, &TZemButton::Click, this, &Toption_form::Cancel_ButtonClick);
}

TZemButton* Toption_form::AddPictureButton(const QString& label, const QRect& place) {
    auto* button = new TZemButton(this);
    button->SetPicture(MakeButtonStrip(label, place.width(), place.height()));
    button->move(place.topLeft());
    return button;
}

void Toption_form::ShowValues() {
    const TOptionValues& values = preferences_.Values();
    // Only the two combo boxes emit their connected signal when set in code; blocking them keeps
    // ShowValues from feeding the values it shows back into the preferences.
    const QSignalBlocker blockAfterDone(ComboBox1);
    const QSignalBlocker blockInterval(ComboBox3);
    ComboBox1->setCurrentIndex(values.AfterDone);
    // A priority with no button (outside 0 … 5) leaves the radio group as it is.
    if (QAbstractButton* item = PriorityButtons->button(values.Priority)) {
        item->setChecked(true);
    }
    Edit3->setText(values.SoundPath);
    Sound_complete->setChecked(values.SoundOn);
    update_check->setChecked(values.UpdateCheck);
    ComboBox3->setCurrentIndex(values.Interval);

    // The sound path and its folder button are usable only while the sound is on, and the interval
    // only while the update check is on.
    Edit3->setEnabled(values.SoundOn);
    SoundFolder_Button->setEnabled(values.SoundOn);
    ComboBox3->setEnabled(values.UpdateCheck);
}

// Every change made from this window goes through GuardSettingsWrite with the window as parent,
// the first Load included.
void Toption_form::Change(const std::function<void()>& step) {
    GuardSettingsWrite(this, step);
}

void Toption_form::SetAfterDone(int index) {
    Change([&] { preferences_.SetAfterDone(index); });
}

void Toption_form::SoundFolder_ButtonClick() {
    // The dialog opens in the folder of the current sound file; an empty answer changes nothing,
    // and a chosen file is stored with its absolute path.
    const QString chosen = ChooseWaveFile(this, QFileInfo(Values().SoundPath).absolutePath());
    if (!chosen.isEmpty()) {
        Change([&] { preferences_.SetSoundPath(QFileInfo(chosen).absoluteFilePath()); });
    }
}

void Toption_form::Default_ButtonClick() {
    Change([this] { preferences_.ApplyDefaults(); });
}

void Toption_form::Cancel_ButtonClick() {
    // Restores all six values, the after-done action included, before the window closes, so the
    // menu and the stored keys return to what they were when the window was shown.
    Change([this] { preferences_.Restore(recorded_); });
    reject();
}

void Toption_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Taken after every show, so Cancel undoes only the changes made since this opening.
    recorded_ = preferences_.Values();
}

void Toption_form::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, background_);
}
