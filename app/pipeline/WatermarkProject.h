// Watermark projects: every layer (kind, text and style, picture path, shape points, every key
// frame), the effect values and the output dialog's choices, saved as a JSON file (".lumetra")
// and opened again. The schema is described in the README.
//
// A project file is outside input: every value is checked on load, unknown fields are ignored, a
// file of a newer version is refused, and a load builds a new project that the caller swaps in
// only when it succeeded. Picture paths are stored absolute and relative to the project file;
// they are only ever read. Main thread (the loaded picture layers decode their pictures).
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "layers/EffectSettings.h"
#include "layers/Layer.h"
#include "output/OutputChoices.h"

inline constexpr const char* kProjectFormatName = "lumetra-watermark-project";
inline constexpr int kProjectVersion = 1;
inline constexpr const char* kProjectExtension = ".lumetra";

// What a project holds. The caller owns it; its layers belong to whoever it is moved into.
struct TWatermarkProject {
    TLayerList Layers; // newest (top-most) first, as in the program
    TEffectSettings Effects;
    TOutputChoices Choices = DesignTimeChoices(); // destination left empty
};

// A read project, or why there is none.
struct TProjectLoad {
    std::optional<TWatermarkProject> Project; // empty when the file was refused
    QString Error;                            // why it was refused
    QStringList MissingPictures;              // picture files that were not found or not readable
};

// The project as JSON text; picture paths are made relative to the folder of `projectFile`.
QByteArray ProjectJson(const TLayerList& layers, const TEffectSettings& effects,
                       const TOutputChoices& choices, const QString& projectFile);
// Whether a project whose layers would all draw nothing is refused. A file someone wrote is (a
// render of it would quietly come out unmarked); the program's own layers, copied for a run, are
// kept as the user made them.
enum class TInvisibleLayers { Refuse, Keep };

// Builds a project from JSON text read from `projectFile` (relative picture paths are resolved
// against its folder). A picture that cannot be found keeps its layer, without a picture.
TProjectLoad ParseProject(const QByteArray& json, const QString& projectFile,
                          TInvisibleLayers invisible = TInvisibleLayers::Refuse);

// Writes the project to `path` atomically (a failed write leaves the old file). False with
// `error` set on failure.
bool SaveProject(const QString& path, const TLayerList& layers, const TEffectSettings& effects,
                 const TOutputChoices& choices, QString* error);
// Reads the bytes of the project file at `path` (a regular file of sensible size). False with
// `error` set when it cannot.
bool ReadProjectFile(const QString& path, QByteArray* bytes, QString* error);
// Reads and parses the project at `path`.
TProjectLoad LoadProject(const QString& path, TInvisibleLayers invisible = TInvisibleLayers::Refuse);
