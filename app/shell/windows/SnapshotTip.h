// The snapshot tip ("Tips"): tells where a saved snapshot went. Its check box "Show this message
// everytime." starts checked each run and writes SnapTips at every click. Shown modally, centred,
// after a saved snapshot while SnapTips is on. Main thread only. The public controls are children of the
// window, which owns them.
#pragma once

#include <QDialog>

#include "settings/Settings.h"

class QCheckBox;
class QPushButton;

class TForm17 : public QDialog {
    Q_OBJECT
public:
    // programFolder: where Setup.ini lives; empty means beside the running program.
    explicit TForm17(QWidget* parent = nullptr, const QString& programFolder = QString());

    QCheckBox* CheckBox1; // "Show this message everytime."
    QPushButton* Button1; // "Ok"

private:
    void CheckBox1Click();

    TSettingsStore store_;
};
