// The main window's title: the program's name, after the watermark project's file name once one
// has been opened or saved, with a "*" while the layers have changes that are not saved.
#pragma once

#include <QString>

inline constexpr const char* kProgramTitle = "Norvane Lumetra";

// `projectFile` is empty until a project has been opened or saved.
QString MainWindowTitle(const QString& projectFile, bool unsaved);
