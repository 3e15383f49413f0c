// The options dialog ("Option") and the live holder of the six general preferences: the run reads
// the after-done action, priority, sound switch and sound path from here, the update check its
// switch and interval. Created once at start-up (loading Setup.ini at once), then shown modally,
// centred, and hidden again. Every change writes its own key at once (TOptionPreferences).
// Main thread only. The public controls are children of the window, which owns them.
#pragma once

#include <functional>

#include <QDialog>
#include <QImage>

#include "settings/OptionPreferences.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class TZemButton;

class Toption_form : public QDialog {
    Q_OBJECT
public:
    // programFolder: where Setup.ini and Complete.wav live; empty means beside the running program.
    explicit Toption_form(QWidget* parent = nullptr, const QString& programFolder = QString());

    // The live values (what the controls show).
    const TOptionValues& Values() const { return preferences_.Values(); }

    // The "After Done" menu items call this with their own index 0 … 5.
    void SetAfterDone(int index);

    // Asks for a wave file; an empty answer means cancelled. A QFileDialog by default; tests
    // replace it.
    std::function<QString(QWidget* parent, const QString& startFolder)> ChooseWaveFile;

    QComboBox* ComboBox1;          // after-done action
    QGroupBox* grpPriority;        // "Thread Priority"
    QButtonGroup* PriorityButtons; // the six radio items, ids 0 … 5
    QLineEdit* Edit3;              // completion sound path (read-only)
    TZemButton* SoundFolder_Button;
    QCheckBox* Sound_complete;
    QCheckBox* update_check;
    QComboBox* ComboBox3; // update interval
    TZemButton* CheckNow_Button;
    TZemButton* Default_Button;
    TZemButton* Ok_Button;
    TZemButton* Cancel_Button;

signals:
    // Every time the after-done action is set (by any means); the main menu checks that item.
    // Connect it after creation and check Values().AfterDone once to start in step.
    void AfterDoneSet(int index);
    // "Check Now": start the update check.
    void CheckNowClick();

protected:
    // Records the values "Cancel" goes back to.
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateAfterDoneGroup();
    void CreatePriorityGroup();
    void CreateSoundGroup();
    void CreateUpdateGroup();
    void CreateBottomButtons();
    TZemButton* AddPictureButton(const QString& label, const QRect& place);

    void ShowValues(); // the controls follow the live values and the enabling rules
    void Change(const std::function<void()>& step);

    void SoundFolder_ButtonClick();
    void Default_ButtonClick();
    void Cancel_ButtonClick();

    TOptionPreferences preferences_;
    TOptionValues recorded_;
    QImage background_;
};
