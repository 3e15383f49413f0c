/*
 * Sorts dropped paths by actually decoding them, then turns the pictures into image layers. The
 * built-in picture is split over white once per drop and passed to every new layer as its
 * fallback.
 */
#include "editors/DroppedPictures.h"

#include <optional>

#include <QImageReader>

#include "editors/ImageEditorArtwork.h"
#include "editors/ImageEditorLogic.h"
#include "layers/PictureReader.h"

bool IsDroppedPicture(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) {
        return false;
    }
    // The format comes from the content, so a decodable file that is not PNG, GIF or JPEG goes to
    // Others whatever its name.
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "gif" && format != "jpeg" && format != "jpg") {
        return false;
    }
    // A damaged file is refused like any other, rather than shown as the built-in picture.
    const std::optional<TPictureFrame> first = TPictureReader().Read(path, 0);
    return first && !first->Picture.IsEmpty();
}

TDroppedFiles SortDroppedFiles(const QStringList& paths) {
    TDroppedFiles sorted;
    for (const QString& path : paths) {
        (IsDroppedPicture(path) ? sorted.Pictures : sorted.Others) << path;
    }
    return sorted;
}

int AddPictureLayers(TLayerList& layers, const QStringList& pictures, QRandomGenerator& random) {
    if (pictures.isEmpty()) {
        return 0;
    }
    const TPictureFrame builtIn = SplitOverWhite(DefaultWatermarkPicture());
    for (const QString& path : pictures) {
        InsertNewLayer(layers,
                       TLayerPtr(NewImageLayer(builtIn.Picture, builtIn.Mask, path, random).release()));
    }
    // The count is the number of paths given, one layer inserted per path.
    return static_cast<int>(pictures.size());
}
