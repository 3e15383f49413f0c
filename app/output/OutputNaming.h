// Output file names: the source's name with "_(new)" added, in the chosen folder or beside the
// source, never overwriting an existing file. Main thread (looks at the file system).
#pragma once

#include <QString>

#include "output/OutputChoices.h"
#include "platform/ProgramFolder.h" // WithTrailingSeparator

// base + "_(new)" + ext, or when that file exists the first free base + "_(new_n)" + ext for
// n = 1, 2, 3 …
QString FreeOutputName(const QString& base, const QString& ext);

// The output name for `sourceFile` with extension `ext`: with "To New Folder" in the folder box's
// folder (whose text gets its trailing separator, written back into `choices`), otherwise beside
// the source.
QString OutputFileName(TOutputChoices& choices, const QString& sourceFile, const QString& ext);
