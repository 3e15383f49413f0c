// The file kinds offered by "Add Files", and the extension test "Add Folder" applies before
// probing a file. Pure functions, any thread.
#pragma once

#include <QString>
#include <QStringList>

// The eleven filters of the file dialog, each "Description (patterns)" as Qt's file dialog wants
// it; the last one, "All Files *.*", is the one preselected.
QStringList VideoFileDialogFilters();

// The filter the file dialog starts with ("All Files").
QString DefaultVideoFileDialogFilter();

// Whether the lower-cased extension of `fileName` (with its dot) occurs anywhere in the lower-cased
// text of the filters (descriptions and patterns). A file without an extension never passes.
bool HasListedVideoExtension(const QString& fileName);
