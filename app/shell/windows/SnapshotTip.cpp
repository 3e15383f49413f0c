/*
 * Builds the fixed 278 × 128 tips dialog: a three-line message, a check box and an Ok button that
 * accepts. The check box starts checked on every construction rather than being read from
 * settings. Each click writes its new state to SnapTips through GuardSettingsWrite.
 */
#include "shell/windows/SnapshotTip.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "settings/SettingsWriteGuard.h"

TForm17::TForm17(QWidget* parent, const QString& programFolder)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint),
      store_(programFolder) {
    setWindowTitle(QStringLiteral("Tips"));
    setFixedSize(278, 128);

    auto* message = new QLabel(QStringLiteral("Successful!\n"
                                              "Please click the inverted triangle icon and choos \n"
                                              "\"Open output folder\" to find your saved picture."),
                               this);
    QFont small = message->font();
    small.setPixelSize(10); // the three lines fit the fixed 278-pixel width
    message->setFont(small);
    message->setGeometry(10, 8, 264, 54);

    CheckBox1 = new QCheckBox(QStringLiteral("Show this message everytime."), this);
    CheckBox1->setGeometry(12, 66, 254, 20);
    CheckBox1->setChecked(true);
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm17::CheckBox1Click);

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setGeometry(100, 94, 78, 26);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void TForm17::CheckBox1Click() {
    // setChecked(true) in the constructor does not emit clicked. So SnapTips is written only when
    // the user clicks the box, and a dialog closed without touching it leaves the setting as it
    // was.
    GuardSettingsWrite(this, [this] { store_.Write(SettingKeys::SnapTips, CheckBox1->isChecked()); });
}
