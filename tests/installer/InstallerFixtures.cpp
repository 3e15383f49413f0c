/*
 * Builds the fixtures the installer suites share: a temporary home whose install places all lie
 * inside it, file helpers, the setup payload (opened once, or packed on demand by the packer
 * program) and a wizard driver. TSetup builds the wizard over a TTestHome's places and a payload,
 * so both must outlive it. Install then clicks through the pages in a fixed order, setting the
 * destination and the check boxes between the clicks. WriteFile and PackedPayload report failures
 * through gtest rather than by returning them.
 */
#include "InstallerFixtures.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Every path given to PlacesFor, the user places and the shared menu and config folders alike, is
// built with Path and so lies inside the temporary folder.
TTestHome::TTestHome(bool administrator) {
    TInstallPlaces user;
    user.ProgramFiles = Path("opt");
    user.Documents = Path("home/Documents");
    user.Applications = Path("home/.local/share/applications");
    user.Desktop = Path("home/Desktop");
    user.Config = Path("home/.config");
    Places = PlacesFor(administrator, user, {Path("usr/local/share/applications"), Path("etc/xdg")});
    // Desktop is not in this list and is not created up front; WriteFile makes missing parent
    // folders when a test writes there.
    for (const QString& folder :
         {Places.ProgramFiles, Places.Documents, Places.Applications, Places.Config}) {
        QDir().mkpath(folder);
    }
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as an empty array, so callers cannot tell it from an
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT_TRUE in a void function only returns from WriteFile; the calling test records the
    // failure and keeps running.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

const TPayload& BuiltPayload() {
    // The lambda runs once, on the first call, and its result is kept for the whole run. A failure
    // aborts the process because every caller dereferences the result.
    static const std::optional<TPayload> payload = [] {
        QString error;
        auto opened = TPayload::Open(QStringLiteral(LUMETRA_SETUP_FILE), error);
        if (!opened) {
            ADD_FAILURE() << "the built setup program: " << error.toStdString();
            std::abort();
        }
        return opened;
    }();
    return *payload;
}

std::optional<TPayload> PackedPayload(const QString& folder, const QList<QPair<QString, QByteArray>>& files) {
    WriteFile(folder + "/stub", "stub");
    // The packer gets a dummy stub, then one --file name=source pair per entry in list order, and
    // writes its output file into `folder`.
    QStringList arguments{"--stub", folder + "/stub", "--out", folder + "/Setup_Lumetra_Pro"};
    for (const auto& [name, bytes] : files) {
        WriteFile(folder + "/sources/" + name, bytes);
        arguments << "--file" << name + '=' + folder + "/sources/" + name;
    }
    // A nonzero result fails the test, including the negative values QProcess::execute returns
    // when the packer cannot start or crashes.
    if (QProcess::execute(QStringLiteral(LUMETRA_PACKER), arguments) != 0) {
        ADD_FAILURE() << "the packer failed";
        return std::nullopt;
    }
    QString error;
    auto payload = TPayload::Open(folder + "/Setup_Lumetra_Pro", error);
    if (!payload) {
        ADD_FAILURE() << error.toStdString();
    }
    return payload;
}

// On the button's left end: check boxes and radio buttons answer only on their box and text.
void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// The launcher hook records the program and its folder instead of starting anything, and the zero
// pause lets files be written without waiting between them.
TSetup::TSetup(const TTestHome& home, const TPayload& payload) : Wizard(&payload, home.Places, {}) {
    Wizard.SetFilePause(std::chrono::milliseconds(0));
    Wizard.SetProgramLauncher(
        [this](const QString& program, const QString& folder) { Launched << program << folder; });
}

// Each field is set after the Next that shows its page and before the Next that leaves it.
// CheckBox4 gets the opposite of `menuShortcuts`, so checking it leaves the shortcuts out. The
// last Next is the press the header calls Install.
void TSetup::Install(const QString& destination, bool desktopIcon, bool menuShortcuts) {
    Click(Wizard.NextButton);
    Click(Wizard.AcceptRadio);
    Click(Wizard.NextButton);
    Wizard.Edit1->setText(destination);
    Click(Wizard.NextButton);
    Wizard.CheckBox4->setChecked(!menuShortcuts);
    Click(Wizard.NextButton);
    Wizard.CheckBox1->setChecked(desktopIcon);
    Click(Wizard.NextButton);
    Click(Wizard.NextButton);
}
