// The program's start: one running copy, the media engine, every window created once in the fixed
// order (the main window first), the splash, then the message loop until the main window closes.
// Main thread; a QApplication must exist.
#pragma once

#include <functional>

#include <QString>

#include "platform/SingleInstance.h"

class TForm1;

struct TStartUpSettings {
    QString InstanceName = QString::fromLatin1(kSingleInstanceName);
    QString InstanceFolder; // empty: the user's runtime folder
    QString ProgramFolder;  // with a trailing separator; empty: the running executable's folder
    // Called once the main window is up and the message loop runs (the smoke test drives the
    // program from here). May be empty.
    std::function<void(TForm1&)> Running;
};

// Runs the program and returns its exit code: 0 after the main window closed or when another copy
// was running, 1 when the media engine could not be loaded, 128 + the signal's number when
// SIGTERM or SIGINT ended it.
int RunLumetra(const TStartUpSettings& settings);
