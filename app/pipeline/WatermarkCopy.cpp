#include "pipeline/WatermarkCopy.h"

#include <QDir>

#include "layers/ImageLayer.h"

namespace {

// The picture the original shows now, unless the copy reads the same animation from its file.
void KeepShownPicture(const TImageLayer& original, TImageLayer& copy) {
    if (original.Animated && copy.Animated && copy.Picture.Width() > 0) {
        return;
    }
    copy.FileName = original.FileName;
    copy.Picture = original.Picture;
    copy.Mask = original.Mask;
    copy.Animated = false;
    copy.FrameCount = 1;
    copy.FrameIndex = 0;
}

} // namespace

std::optional<TWatermarkProject> CopyWatermark(const TLayerList& layers, const TEffectSettings& effects,
                                               QString* error) {
    // Paths are written absolute and relative to a folder that never moves, so both name the
    // same files when read back.
    const QString anchor = QDir::root().filePath(QStringLiteral("copy") + kProjectExtension);
    TProjectLoad load = ParseProject(ProjectJson(layers, effects, DesignTimeChoices(), anchor), anchor,
                                     TInvisibleLayers::Keep);
    if (!load.Project) {
        *error = load.Error;
        return std::nullopt;
    }
    TLayerList& copies = load.Project->Layers;
    if (copies.size() != layers.size()) {
        *error = QStringLiteral("the layers could not be copied");
        return std::nullopt;
    }
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i]->Kind == lkImage && copies[i]->Kind == lkImage) {
            KeepShownPicture(static_cast<const TImageLayer&>(*layers[i]),
                             static_cast<TImageLayer&>(*copies[i]));
        }
    }
    return std::move(load.Project);
}
