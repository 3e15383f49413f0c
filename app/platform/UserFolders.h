// The user's own folders for a program whose folder the user must not write (installed by root in
// /opt): settings in the XDG config folder, outputs in the XDG Videos and Pictures folders. Plain
// functions reading the environment; any thread.
#pragma once

#include <QStandardPaths>
#include <QString>

// True when the running user may create files in `folder`.
bool IsWritableFolder(const QString& folder);
// True when `folder` exists and the program must not write in it: the running user may not create
// files there, does not own it, or it lies under /opt (a package's or root's installation, which
// root running the program must not rewrite either). The program then keeps what it writes in the
// user's own folders.
bool IsSharedProgramFolder(const QString& folder);

// "<XDG config>/Norvane Lumetra/", with a trailing separator (not created here).
QString UserSettingsFolder();

// The XDG folder of `location` (Videos, Pictures) + "/Lumetra/", created when missing.
QString UserOutputFolder(QStandardPaths::StandardLocation location);
