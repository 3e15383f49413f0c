// What the installer suites share: a temporary home with its XDG folders, reading files, and the
// payload of the built setup program.
#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "InstallPlaces.h"
#include "Payload.h"
#include "SetupWizard.h"

class QAbstractButton;

// A temporary folder standing in for the user's home: Documents, the application menu, the
// desktop and the config folder live inside it, and so do the stand-ins for "/opt" and the folders
// all users share (an administrator's menu and config folders).
struct TTestHome {
    explicit TTestHome(bool administrator = false);

    QTemporaryDir Dir;
    TInstallPlaces Places;

    QString Path(const QString& relative) const { return Dir.path() + u'/' + relative; }
};

QByteArray ReadFile(const QString& path);
void WriteFile(const QString& path, const QByteArray& bytes);

// The payload of the built setup program, opened once per test run.
const TPayload& BuiltPayload();

// A setup file of `files` (names in the installation folder with their bytes) packed by the
// build's packer into `folder`, opened; nullopt (with a test failure) when that fails.
std::optional<TPayload> PackedPayload(const QString& folder, const QList<QPair<QString, QByteArray>>& files);

void Click(QAbstractButton* button);

// The wizard over a payload (the built one by default), without the pause between files, with
// the program's start recorded.
struct TSetup {
    explicit TSetup(const TTestHome& home, const TPayload& payload = BuiltPayload());

    // Walks the pages as a user would and presses "Install".
    void Install(const QString& destination, bool desktopIcon = true, bool menuShortcuts = true);

    TSetupWizard Wizard;
    QStringList Launched;
};
