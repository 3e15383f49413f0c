// Loading the media engine plugin from the program's Data folder at start-up.
#pragma once

#include <QString>

class TMediaEngine;

// Loads the plugin from `dataFolder` (with or without a trailing separator) and returns its engine,
// or nullptr with `error` set when the folder, the plugin or a library it needs (FFmpeg, SDL)
// cannot be loaded. The library stays loaded for the rest of the process, so the engine (owned by
// the plugin) stays valid. Main thread.
TMediaEngine* LoadMediaEngine(const QString& dataFolder, QString* error = nullptr);

// File name of the plugin inside the Data folder.
QString MediaPluginFileName();
