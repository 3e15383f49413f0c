/*
 * Takes a snapshot of the layers and effects for one run, moving the copied layers into it. It
 * opens the old-film clip only when that effect is on, a data folder is given and the clip opens;
 * otherwise the pass gets no film.
 */
#include "pipeline/RunWatermark.h"

#include <QDir>

#include "pipeline/WatermarkCopy.h"

std::unique_ptr<TRunWatermark> CopyForRun(const TLayerList& layers, const TEffectSettings& effects,
                                          TMediaEngine& engine, const QString& dataFolder, QString* error) {
    std::optional<TWatermarkProject> copy = CopyWatermark(layers, effects, error);
    if (!copy) {
        return nullptr;
    }
    auto watermark = std::make_unique<TRunWatermark>();
    watermark->Layers = std::move(copy->Layers);
    watermark->Effects = copy->Effects;
    if (watermark->Effects.OldFilm != 0 && !dataFolder.isEmpty()) {
        auto film = std::make_unique<TDecoderFilmSource>(engine.NewDecoder());
        if (film->Open(QDir(dataFolder).filePath(QLatin1String(kOldFilmClipName)))) {
            watermark->Film = std::move(film);
            watermark->Pass.SetFilm(watermark->Film.get());
        }
    }
    return watermark;
}
