// Adding files to the video list: the duplicate test, the probe of each new file and the report of
// what was rejected or listed already. Shared by "Add Files", "Add Folder" and files dropped on
// the main window. Main thread.
#pragma once

#include <functional>

#include <QStringList>

#include "pipeline/ShellState.h"
#include "shell/AddReport.h"

class TFFDecoder;

struct TAddHooks {
    // Called before each file, so the window stays responsive while a long list is probed.
    std::function<void()> ProcessEvents;
    // Called after each record appended to the list (to repaint it).
    std::function<void()> ListChanged;
};

struct TAddOptions {
    // "Add Folder": a file whose extension the file dialog's filters do not name is rejected
    // without being opened, and a probe that throws is skipped with `Beep` instead of ending the
    // whole add.
    bool FolderRules = false;
    std::function<void()> Beep;
};

// Adds `paths` in order to state.VideoList; the selection is left to the caller, which selects the
// last record once the report has been shown. Stops early, leaving the rest unprobed, once
// state.Closing is set. An unexpected error while probing escapes (unless FolderRules), leaving
// the records added until then in the list.
TAddReport AddVideoFiles(TShellState& state, TFFDecoder& decoder, const QStringList& paths,
                         const TAddHooks& hooks, const TAddOptions& options = {});

// The regular files directly inside `folder` (no subfolders, no names beginning with ".", no
// devices or pipes, which could block the probe), as folder + separator + name, sorted by name.
QStringList FolderVideoCandidates(const QString& folder);
