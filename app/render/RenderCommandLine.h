// The renderer's command line: the project, the output folder, the output settings that override
// the project's, the quick watermark flags, the number of files converted at once, the report
// style, the videos and the list file with the slice of it this run converts, the recipients list
// with the pattern that names their copies. Main thread.
#pragma once

#include <optional>

#include <QPair>
#include <QString>
#include <QStringList>

#include "render/VideoSlice.h"

// A watermark given by flags instead of (or on top of) a project.
struct TQuickWatermark {
    QString Text;               // a text layer when not empty
    QString Image;              // a picture layer when not empty
    std::optional<double> X, Y; // percent of the frame; each layer's own default otherwise
    int OpacityPercent = 100;   // 0..100
    bool Tiled = false;         // repeat over the whole frame
    int Angle = 0;              // degrees, 0..360, counter-clockwise
    bool Any() const { return !Text.isEmpty() || !Image.isEmpty(); }
};

struct TRenderCommand {
    QString ProjectFile;                     // empty: no project
    QString OutputFolder;                    // required; every output goes here
    QString Format;                          // short format name ("MP4"); empty: the project's
    QList<QPair<QString, QString>> Settings; // drop-down key ("frameSize") and item text
    std::optional<bool> Vbr;
    bool NoSubtitles = false;
    TQuickWatermark Quick;
    int Jobs = 1;                // files converted at once
    int Processors = 0;          // processors the encoders share; 0: all this process may use
    bool Json = false;           // JSON lines instead of progress bars
    bool SkipExisting = false;   // leave out videos whose output is already complete
    QString ListFile;            // more videos, one per line; empty: none
    std::optional<TSlice> Slice; // only this slice of the list; unset: the scheduler's, or all
    QStringList Videos;          // those given on the command line
    QString RecipientsFile;      // one output per video and recipient of this list; empty: none
    QString NamePattern;         // how those outputs are named; empty: the default
};

// The parsed command, or std::nullopt with `message` set: the usage text for --help or the name
// and version for --version (and `helpAsked` set: print it and end well), otherwise what is wrong.
std::optional<TRenderCommand> ParseRenderCommand(const QStringList& arguments, QString* message,
                                                 bool* helpAsked);

// "frameSize" → "frame-size".
QString OptionNameOf(const QString& key);
