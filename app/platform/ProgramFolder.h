// The program folder: the folder of the running executable, with a trailing separator. Every
// relative file name of the program (Setup.ini, Data, Example, …) is resolved against it.
#pragma once

#include <QString>

// Computed afresh at each call; needs a QCoreApplication.
QString ProgramFolder();

// `folder` with exactly one trailing native separator.
QString WithTrailingSeparator(const QString& folder);
