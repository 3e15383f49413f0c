// Files dropped on the main window or the image editor: PNG, GIF and JPEG pictures become picture
// layers, made as the image editor's "Add" makes them; everything else goes the way it went before
// (videos to the list, the rest refused). Window-free; main thread (layers are edited there only).
#pragma once

#include <QRandomGenerator>
#include <QStringList>

#include "layers/Layer.h"

struct TDroppedFiles {
    QStringList Pictures; // in drop order
    QStringList Others;
};

// Whether `path` holds a PNG, GIF or JPEG picture that decodes, by its content (not its name).
bool IsDroppedPicture(const QString& path);
TDroppedFiles SortDroppedFiles(const QStringList& paths);

// One picture layer per path, inserted on top in order (the last one ends on top), each at the
// image editor's random place. A file that has gone since shows the built-in picture, as a layer
// from a missing file does. Returns how many were added.
int AddPictureLayers(TLayerList& layers, const QStringList& pictures, QRandomGenerator& random);
