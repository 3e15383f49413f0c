/*
 * Turns the layers and effects into snapshots through the project format and back.
 * TakeLayerSnapshot writes the project JSON, derives a comparison copy without the
 * key-frame-driven fields and the output choices, and keeps one still picture per image layer,
 * reusing the previous snapshot's picture objects when their pixels match. RestoreLayerSnapshot
 * parses the JSON again and puts the kept pictures into the parsed image layers before replacing
 * anything.
 */
#include "pipeline/LayerSnapshot.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "layers/ImageLayer.h"
#include "pipeline/WatermarkProject.h"

namespace {

// Paths are written absolute and relative to a folder that never moves, so both name the same
// files when read back.
QString Anchor() {
    return QDir::root().filePath(QStringLiteral("history") + kProjectExtension);
}

// The still picture `layer` shows, shared with `previous` when one of its pictures is the same.
std::shared_ptr<const TShownPicture> ShownPicture(const TImageLayer& layer, const TLayerSnapshot* previous) {
    // Animated layers keep nothing here, so restoring reads their frames again from their files.
    if (layer.Animated) {
        return nullptr;
    }
    if (previous != nullptr) {
        for (const auto& kept : previous->Pictures) {
            // Both picture and mask must match; returning the earlier object rather than a new one
            // is what lets SameWatermark see the picture as unchanged.
            if (kept && EqualPixels(kept->Picture, layer.Picture) && EqualPixels(kept->Mask, layer.Mask)) {
                return kept;
            }
        }
    }
    return std::make_shared<const TShownPicture>(TShownPicture{layer.Picture, layer.Mask});
}

// The fields drawing rewrites from the key frames.
const char* const kFieldsFromKeys[] = {"X",       "Y",        "ScaleW",        "ScaleH",
                                       "Opacity", "Rotation", "RotationAngle", "Points"};

QByteArray ComparedJson(const QByteArray& json) {
    QJsonObject root = QJsonDocument::fromJson(json).object();
    QJsonArray layers = root.value(QStringLiteral("layers")).toArray();
    for (qsizetype i = 0; i < layers.size(); ++i) {
        QJsonObject layer = layers[i].toObject();
        // Layers without key frames keep every field, since for them a change of X or Opacity is
        // the user's own.
        if (layer.value(QStringLiteral("keyFrames")).toArray().isEmpty()) {
            continue;
        }
        QJsonObject state = layer.value(QStringLiteral("state")).toObject();
        for (const char* field : kFieldsFromKeys) {
            state.remove(QLatin1String(field));
        }
        layer.insert(QStringLiteral("state"), state);
        layers[i] = layer;
    }
    root.insert(QStringLiteral("layers"), layers);
    // The output choices are dropped from the comparison as well, so they alone never make two
    // snapshots differ.
    root.remove(QStringLiteral("output"));
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace

TLayerSnapshot TakeLayerSnapshot(const TLayerList& layers, const TEffectSettings& effects, int selectedLayer,
                                 const TLayerSnapshot* previous) {
    TLayerSnapshot snapshot;
    snapshot.Json = ProjectJson(layers, effects, DesignTimeChoices(), Anchor());
    snapshot.Compared = ComparedJson(snapshot.Json);
    snapshot.SelectedLayer = selectedLayer;
    // One entry per layer in list order, so entry i belongs to layer i on restore; layers that are
    // not pictures get nullptr.
    for (const TLayerPtr& layer : layers) {
        snapshot.Pictures.push_back(layer->Kind == lkImage
                                        ? ShownPicture(static_cast<const TImageLayer&>(*layer), previous)
                                        : nullptr);
    }
    return snapshot;
}

bool SameWatermark(const TLayerSnapshot& a, const TLayerSnapshot& b) {
    // Comparing vectors of shared_ptr compares the pointers, not the pixels, so equal pictures
    // count as the same only when TakeLayerSnapshot shared them from the previous snapshot.
    return a.Compared == b.Compared && a.Pictures == b.Pictures;
}

bool RestoreLayerSnapshot(const TLayerSnapshot& snapshot, TLayerList& layers, TEffectSettings& effects,
                          QString* error) {
    TProjectLoad load = ParseProject(snapshot.Json, Anchor(), TInvisibleLayers::Keep);
    // A layer count that differs from Pictures would pair pictures with the wrong layers, so the
    // restore is refused while nothing has been changed yet.
    if (!load.Project || load.Project->Layers.size() != snapshot.Pictures.size()) {
        *error = load.Project ? QStringLiteral("the layers could not be read back") : load.Error;
        return false;
    }
    TLayerList& restored = load.Project->Layers;
    for (size_t i = 0; i < restored.size(); ++i) {
        const auto& shown = snapshot.Pictures[i];
        if (shown && restored[i]->Kind == lkImage) {
            auto& image = static_cast<TImageLayer&>(*restored[i]);
            image.Picture = shown->Picture;
            image.Mask = shown->Mask;
            // The kept picture is a still, so the layer is set to a single frame showing it.
            image.Animated = false;
            image.FrameCount = 1;
            image.FrameIndex = 0;
        }
    }
    // Layers and effects are replaced only after everything was read, so a failure leaves both as
    // they were.
    layers = std::move(restored);
    effects = load.Project->Effects;
    return true;
}
