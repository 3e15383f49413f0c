/*
 * Turns a watermark (its layers, effect values and output choices) into a JSON project document
 * and back. Writing goes through ProjectJson, which builds a root of format, version, layers,
 * effects and output; LayerJson writes each layer with the same field visitors the reader uses, so
 * names match both ways. Reading goes through ParseProject: it checks format and version, then a
 * TProjectReader walks the layers, keeping the first error and collecting pictures it could not
 * find instead of failing on them. After the layers come an optional refusal of projects that
 * would draw nothing, then the effects and output choices. LoadProject reads a size-capped file
 * and parses it; SaveProject writes through QSaveFile.
 */
#include "pipeline/WatermarkProject.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>

#include "editors/ImageEditorLogic.h"
#include "editors/ShapeEditorLogic.h"
#include "editors/TextEditorLogic.h"
#include "layers/ImageLayer.h"
#include "layers/PictureReader.h"
#include "layers/SignLayer.h"
#include "layers/TextLayer.h"
#include "pipeline/ProjectChoices.h"
#include "pipeline/ProjectRecords.h"

namespace {

// Sizes a hostile file could otherwise blow up.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
// Each list cap is checked by ArrayOf before any entry is read; a list over its cap fails the
// whole read with a message naming the list.
constexpr int kMaxLayers = 1000;
constexpr int kMaxKeyFrames = 100000;
constexpr int kMaxPoints = 100000;
constexpr int kMaxLines = 10000;
constexpr int kMaxLineLength = 10000;
constexpr int kMaxPathLength = 4096;
// Bounds both sides of referenceSize, which are read in the range 1 to 65536.
constexpr int kMaxFrameSide = 65536; // beyond any video's side

// A layer whose position the file leaves out gets a place in the range where the editors put new
// layers; always the same place, so that a project draws the same on every load.
constexpr quint32 kPlacementSeed = 1;

// The "kind" strings LayerJson writes and Layer matches, also used as labels in NothingShownError;
// changing one makes saved projects unreadable.
const QString kText = QStringLiteral("text");
const QString kPicture = QStringLiteral("picture");
const QString kShape = QStringLiteral("shape");

// --- writing -------------------------------------------------------------------------------------

template <class Record, class Visit> QJsonObject FieldsJson(const Record& record, Visit visit) {
    // The visitor writes each field of `record` into the writer's object; ProjectReader runs the
    // same visitor over a TJsonFieldReader, so every field is written and read under one name.
    TJsonFieldWriter writer;
    visit(writer, record);
    return writer.Object;
}

// Each point becomes a two-element [x, y] array; Points on reading accepts only entries of exactly
// two elements.
QJsonArray PointsJson(const TArrayOfFixedPoint& points) {
    QJsonArray array;
    for (const TFixedPoint& point : points) {
        array.append(QJsonArray{point.X, point.Y});
    }
    return array;
}

template <class Record, class Visit>
QJsonArray KeysJson(const std::vector<std::unique_ptr<Record>>& keys, Visit visit) {
    QJsonArray array;
    for (const auto& key : keys) {
        array.append(FieldsJson(*key, visit));
    }
    return array;
}

// An empty file name writes both paths empty. Otherwise the relative path is taken from the
// project's folder, e.g. project /a/p and picture /a/img/x.png give "img/x.png"; FindPicture tries
// that one first.
QJsonObject PictureJson(const QString& fileName, const QDir& projectFolder) {
    const QString absolute = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
    return {{"absolute", absolute},
            {"relative", absolute.isEmpty() ? QString() : projectFolder.relativeFilePath(absolute)}};
}

QJsonObject LayerJson(const TLayer& layer, const QDir& projectFolder) {
    // "visible" is always written; "referenceSize" only when set and "movingMark" only when it
    // differs from the default preset, since the reader treats an absent key as "none".
    QJsonObject object{{"visible", layer.Visible}};
    if (!layer.ReferenceSize.isEmpty()) {
        object.insert("referenceSize", QJsonObject{{"width", layer.ReferenceSize.width()},
                                                   {"height", layer.ReferenceSize.height()}});
    }
    if (layer.MovingMark != TMovingMarkPreset{}) {
        object.insert("movingMark",
                      FieldsJson(layer.MovingMark, [](auto& v, auto& r) { VisitMovingMarkFields(v, r); }));
    }
    const auto textFields = [](auto& v, auto& r) { VisitTextFields(v, r); };
    const auto textKeys = [](auto& v, auto& r) { VisitTextKeyFields(v, r); };
    const auto imageFields = [](auto& v, auto& r) { VisitImageFields(v, r); };
    const auto imageKeys = [](auto& v, auto& r) { VisitImageKeyFields(v, r); };
    // The shape visitors leave out the points, so these lambdas add them under "Points", where
    // Points reads them back.
    const auto signFields = [](auto& v, auto& r) {
        VisitSignFields(v, r);
        v.Object.insert(QStringLiteral("Points"), PointsJson(r.Points));
    };
    const auto signKeys = [](auto& v, auto& r) {
        VisitSignKeyFields(v, r);
        v.Object.insert(QStringLiteral("Points"), PointsJson(r.Points));
    };
    switch (layer.Kind) {
    case lkText: {
        const auto& text = static_cast<const TTextLayer&>(layer);
        object.insert("kind", kText);
        object.insert("lines", QJsonArray::fromStringList(text.Lines));
        object.insert("state", FieldsJson(text.State(), textFields));
        object.insert("keyFrames", KeysJson(text.KeyFrames, textKeys));
        break;
    }
    case lkImage: {
        const auto& image = static_cast<const TImageLayer&>(layer);
        object.insert("kind", kPicture);
        object.insert("picture", PictureJson(image.FileName, projectFolder));
        object.insert("loopAnimation", image.LoopAnimation);
        object.insert("state", FieldsJson(image.State(), imageFields));
        object.insert("keyFrames", KeysJson(image.KeyFrames, imageKeys));
        break;
    }
    case lkShape: {
        const auto& sign = static_cast<const TSignLayer&>(layer);
        object.insert("kind", kShape);
        object.insert("shapeKind", sign.ShapeKind);
        object.insert("state", FieldsJson(sign.State(), signFields));
        object.insert("keyFrames", KeysJson(sign.KeyFrames, signKeys));
        break;
    }
    default:
        break;
    }
    return object;
}

// --- reading -------------------------------------------------------------------------------------

// Reading one project: the first failure is kept and ends the read.
struct TProjectReader {
    // `projectFolder` is the base for relative picture paths, `error` holds the first failure
    // only, and `missingPictures` names pictures that were not found, which do not fail the read.
    QDir projectFolder;
    QString error;
    QStringList missingPictures;

    // Always returns false so callers can write `return Fail(...)`; later messages are dropped so
    // the error points at the first problem.
    bool Fail(const QString& message) {
        if (error.isEmpty()) {
            error = message;
        }
        return false;
    }

    // Whether `reader` read everything; its failure becomes the project's.
    bool Checked(const TJsonFieldReader& reader) { return reader.Ok() || Fail(reader.Error()); }

    // A missing key gives an empty list and succeeds; a value that is not a list, or one over
    // `limit`, fails. E.g. 1001 layers give "project.layers: more than 1000 entries".
    bool ArrayOf(const QJsonObject& object, const char* key, const QString& where, int limit,
                 QJsonArray& array) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined()) {
            array = {};
            return true;
        }
        if (!value.isArray()) {
            return Fail(where + "." + key + ": a list is expected");
        }
        array = value.toArray();
        if (array.size() > limit) {
            return Fail(where + "." + key + QStringLiteral(": more than %1 entries").arg(limit));
        }
        return true;
    }

    template <class Record, class Visit>
    bool Fields(const QJsonValue& value, const QString& where, Record& record, Visit visit) {
        if (!value.isObject()) {
            return Fail(where + ": an object is expected");
        }
        TJsonFieldReader reader(value.toObject(), where);
        visit(reader, record);
        return Checked(reader);
    }

    // An absent "Points" keeps the points the record already has (the new shape's defaults, or the
    // layer's own for a key frame).
    bool Points(const QJsonObject& object, const QString& where, TArrayOfFixedPoint& points) {
        if (!object.contains(QStringLiteral("Points"))) {
            return true;
        }
        QJsonArray array;
        if (!ArrayOf(object, "Points", where, kMaxPoints, array)) {
            return false;
        }
        TArrayOfFixedPoint read;
        for (int i = 0; i < array.size(); ++i) {
            const QJsonArray pair = array[i].toArray();
            int64_t x = 0, y = 0;
            // An entry that is not a two-element array gets a string in place of each coordinate,
            // for the integer reads below to judge, so its error names the entry's index.
            TJsonFieldReader reader(QJsonObject{{"x", pair.size() == 2 ? pair[0] : QJsonValue("")},
                                                {"y", pair.size() == 2 ? pair[1] : QJsonValue("")}},
                                    where + QStringLiteral(".Points[%1]").arg(i));
            reader.Integer("x", x, kInt32Min, kInt32Max);
            reader.Integer("y", y, kInt32Min, kInt32Max);
            if (!Checked(reader)) {
                return false;
            }
            // The casts cannot truncate, since both values were limited to the 32-bit range.
            read.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
        }
        if (read.empty()) {
            return Fail(where + ".Points: at least one point is expected");
        }
        // The record's points are replaced only after every entry was read, so a failure leaves
        // them as they were.
        points = std::move(read);
        return true;
    }

    // Key frames start as copies of the layer's own record; the file gives their animated fields,
    // and `more` reads what the visitor cannot (a shape's points).
    template <class Record, class Visit, class More>
    bool Keys(const QJsonObject& object, const QString& where, const Record& own,
              std::vector<std::unique_ptr<Record>>& keys, Visit visit, More more) {
        QJsonArray array;
        if (!ArrayOf(object, "keyFrames", where, kMaxKeyFrames, array)) {
            return false;
        }
        for (int i = 0; i < array.size(); ++i) {
            // Each key starts as a copy of the layer's own record, so a field a key leaves out
            // keeps the layer's value.
            auto key = std::make_unique<Record>(own);
            const QString at = where + QStringLiteral(".keyFrames[%1]").arg(i);
            if (!Fields(array[i], at, *key, visit) || !more(array[i].toObject(), at, *key)) {
                return false;
            }
            keys.push_back(std::move(key));
        }
        // The layers expect ascending times; equal times keep their order in the file.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a->KeyTime < b->KeyTime; });
        // E.g. key times 5, 2, 5 in the file become 2, 5, 5 with the two 5s in file order.
        return true;
    }

    template <class Record, class Visit>
    bool Keys(const QJsonObject& object, const QString& where, const Record& own,
              std::vector<std::unique_ptr<Record>>& keys, Visit visit) {
        // For records whose key frames need nothing beyond the visitor: the extra step always
        // succeeds.
        return Keys(object, where, own, keys, visit,
                    [](const QJsonObject&, const QString&, Record&) { return true; });
    }

    TLayerPtr Text(const QJsonObject& object, const QString& where) {
        QJsonArray array;
        if (!ArrayOf(object, "lines", where, kMaxLines, array)) {
            return nullptr;
        }
        QStringList lines;
        for (int i = 0; i < array.size(); ++i) {
            if (!array[i].isString() || array[i].toString().size() > kMaxLineLength) {
                Fail(where + QStringLiteral(".lines[%1]: a string of at most %2 characters is expected")
                                 .arg(i)
                                 .arg(kMaxLineLength));
                return nullptr;
            }
            lines << array[i].toString();
        }
        // Fields the file leaves out take the values a new layer gets in the text editor.
        QRandomGenerator placement(kPlacementSeed);
        // A new generator with the same seed for each layer, so a layer's default place does not
        // depend on how many layers came before it.
        auto layer = NewTextLayer(lines, TTextStyleValues{}, placement);
        // The state is read before the key frames because each key frame starts as a copy of that
        // state.
        if (!Fields(object.value("state"), where + ".state", layer->State(),
                    [](auto& v, auto& r) { VisitTextFields(v, r); }) ||
            !Keys(object, where, layer->State(), layer->KeyFrames,
                  [](auto& v, auto& r) { VisitTextKeyFields(v, r); })) {
            return nullptr;
        }
        return TLayerPtr(layer.release());
    }

    // Both paths are read with a length cap; a non-empty "absolute" that is a relative path fails
    // the layer.
    bool PicturePath(const QJsonObject& object, const QString& where, QString& absolute, QString& relative) {
        const QJsonValue value = object.value("picture");
        if (!value.isObject()) {
            return Fail(where + ".picture: an object is expected");
        }
        TJsonFieldReader reader(value.toObject(), where + ".picture");
        reader.String("absolute", absolute, kMaxPathLength);
        reader.String("relative", relative, kMaxPathLength);
        if (reader.Ok() && !absolute.isEmpty() && QDir::isRelativePath(absolute)) {
            reader.Fail("absolute", QStringLiteral("an absolute path is expected"));
        }
        return Checked(reader);
    }

    // The picture beside the project (it moved with it) first, then where it was saved from;
    // `found` stays empty when neither is there. Only regular files count: a device or a pipe is
    // never read as a picture, and a path into the system's own files (/proc, /sys, /dev) refuses
    // the project, since no editor makes one and reading one can block.
    bool FindPicture(const QString& where, const QString& absolute, const QString& relative, QString& found) {
        QStringList candidates;
        if (!relative.isEmpty()) {
            // cleanPath resolves "..", so "../pics/x.png" beside a project in /a/b becomes
            // /a/pics/x.png.
            candidates << QDir::cleanPath(projectFolder.absoluteFilePath(relative));
        }
        if (!absolute.isEmpty()) {
            candidates << absolute;
        }
        // Every candidate is checked for a system path, even after one was found, so such a path
        // in either field refuses the project.
        for (const QString& candidate : std::as_const(candidates)) {
            if (IsSystemPath(candidate)) {
                const QString real = QFileInfo(candidate).canonicalFilePath();
                return Fail(where + QStringLiteral(".picture: %1 is a system file, never read as a picture")
                                        .arg(real.isEmpty() ? candidate : real));
            }
            // The first candidate that is a regular file wins, the relative one before the
            // absolute one.
            if (found.isEmpty() && QFileInfo(candidate).isFile()) {
                found = candidate;
            }
        }
        return true;
    }

    TLayerPtr Picture(const QJsonObject& object, const QString& where) {
        QString absolute, relative;
        // Fields the file leaves out take the values a new layer gets in the image editor.
        QRandomGenerator placement(kPlacementSeed);
        const TFastBMP none;
        // The record starts with the image editor's defaults for a layer without a picture; the
        // file's state overwrites what it gives.
        TMyIMAGE_LAYER record = NewImageLayer(none, none, QString(), placement)->State();
        std::vector<std::unique_ptr<TMyIMAGE_LAYER>> keys;
        bool loop = true;
        // "loopAnimation" sits on the layer object itself, not in its state; a layer starts
        // looping unless the file says otherwise.
        TJsonFieldReader flags(object, where);
        flags.Bool("loopAnimation", loop);
        // Paths, flag, state and key frames are all parsed before anything on disk is looked at,
        // so format errors come before file lookups.
        if (!PicturePath(object, where, absolute, relative) || !Checked(flags) ||
            !Fields(object.value("state"), where + ".state", record,
                    [](auto& v, auto& r) { VisitImageFields(v, r); }) ||
            !Keys(object, where, record, keys, [](auto& v, auto& r) { VisitImageKeyFields(v, r); })) {
            return nullptr;
        }
        QString found;
        if (!FindPicture(where, absolute, relative, found)) {
            return nullptr;
        }
        // The layer loads its picture from `found`; an empty path or an unreadable file leaves a
        // picture of width 0.
        auto layer = std::make_unique<TImageLayer>(none, found, none);
        if (found.isEmpty() || layer->Picture.Width() == 0) {
            // The layer stays, with its settings and the path it was saved with, so that saving
            // the project again keeps it.
            const QString named = absolute.isEmpty() ? relative : absolute;
            missingPictures << named;
            layer->FileName = named;
        }
        // The file's state replaces whatever the layer held after construction, then the key
        // frames and loop flag are set.
        layer->State() = record;
        layer->KeyFrames = std::move(keys);
        layer->LoopAnimation = loop;
        return TLayerPtr(layer.release());
    }

    TLayerPtr Shape(const QJsonObject& object, const QString& where) {
        int32_t shapeKind = 0;
        TJsonFieldReader kind(object, where);
        // Only values from skLine to skEllipse inclusive are accepted, so NewShapeLayer is given a
        // checked kind.
        kind.Integer("shapeKind", shapeKind, skLine, skEllipse);
        if (!Checked(kind)) {
            return nullptr;
        }
        // Fields the file leaves out take the values a new shape of that kind gets in the editor.
        TShapeControls controls;
        controls.ShapeKind = shapeKind;
        auto layer = NewShapeLayer(controls);
        // One points reader serves both the layer's state and each key frame.
        const auto points = [this](const QJsonObject& at, const QString& name, TMySign_LAYER& record) {
            return Points(at, name, record.Points);
        };
        // If "state" is not an object, Fields fails first and the points are never read from it.
        if (!Fields(object.value("state"), where + ".state", layer->State(),
                    [](auto& v, auto& r) { VisitSignFields(v, r); }) ||
            !points(object.value("state").toObject(), where + ".state", layer->State()) ||
            !Keys(
                object, where, layer->State(), layer->KeyFrames,
                [](auto& v, auto& r) { VisitSignKeyFields(v, r); }, points)) {
            return nullptr;
        }
        return TLayerPtr(layer.release());
    }

    // Reads the kind-specific part first, then the fields every layer has.
    TLayerPtr Layer(const QJsonValue& value, const QString& where) {
        if (!value.isObject()) {
            Fail(where + ": an object is expected");
            return nullptr;
        }
        const QJsonObject object = value.toObject();
        // A missing or non-string kind reads as an empty string and ends in the error branch.
        const QString kind = object.value("kind").toString();
        TLayerPtr layer;
        if (kind == kText) {
            layer = Text(object, where);
        } else if (kind == kPicture) {
            layer = Picture(object, where);
        } else if (kind == kShape) {
            layer = Shape(object, where);
        } else {
            Fail(where + ".kind: \"text\", \"picture\" or \"shape\" is expected");
            return nullptr;
        }
        if (layer == nullptr) {
            return nullptr;
        }
        // The common fields are applied to the finished layer, so they are read only after its
        // kind-specific part succeeded.
        TJsonFieldReader flags(object, where);
        flags.Bool("visible", layer->Visible);
        if (!Checked(flags) || !ReferenceSize(object, where, layer->ReferenceSize) ||
            !MovingMark(object, where, *layer)) {
            return nullptr;
        }
        return layer;
    }

    // The moving mark's preset; older projects have none. Shapes never move this way.
    bool MovingMark(const QJsonObject& object, const QString& where, TLayer& layer) {
        const QJsonValue value = object.value("movingMark");
        if (value.isUndefined()) {
            return true;
        }
        // A shape with a "movingMark" key is refused rather than having the key ignored.
        if (layer.Kind == lkShape) {
            return Fail(where + ".movingMark: only text and picture layers move as a mark");
        }
        return Fields(value, where + ".movingMark", layer.MovingMark,
                      [](auto& v, auto& r) { VisitMovingMarkFields(v, r); });
    }

    // The frame the layer was designed on; a layer saved without one keeps its pixel sizes.
    bool ReferenceSize(const QJsonObject& object, const QString& where, QSize& size) {
        const QJsonValue value = object.value("referenceSize");
        if (value.isUndefined()) {
            return true;
        }
        const QString at = where + ".referenceSize";
        // Both keys must be present; each is then read as an integer from 1 to kMaxFrameSide.
        if (!value.isObject() || !value.toObject().contains("width") ||
            !value.toObject().contains("height")) {
            return Fail(at + ": an object with \"width\" and \"height\" is expected");
        }
        int width = 0, height = 0;
        TJsonFieldReader reader(value.toObject(), at);
        reader.Integer("width", width, 1, kMaxFrameSide);
        reader.Integer("height", height, 1, kMaxFrameSide);
        if (!Checked(reader)) {
            return false;
        }
        size = QSize(width, height);
        return true;
    }
};

// --- what would show -----------------------------------------------------------------------------

// Whether `shows` holds for a record the layer draws from: its own without key frames, else a key.
template <class Record, class Shows> bool SomeRecordShows(const TKeyFramedLayer<Record>& layer, Shows shows) {
    // With key frames, only the keys count and the layer's own record is not looked at.
    if (layer.KeyFrames.empty()) {
        return shows(layer.State());
    }
    return std::any_of(layer.KeyFrames.begin(), layer.KeyFrames.end(),
                       [&](const auto& key) { return shows(*key); });
}

// Why `layer` can never put a pixel on a frame, or nothing when it can. An editor never makes
// such a layer; a hand-written project can.
QString WhyNeverShown(const TLayer& layer) {
    // Only an opacity of exactly 0 counts as invisible.
    const auto opaque = [](const auto& record) { return record.Opacity != 0; };
    const QString noOpacity = QStringLiteral("opacity 0 everywhere");
    switch (layer.Kind) {
    case lkText: {
        const auto& text = static_cast<const TTextLayer&>(layer);
        // all_of holds for an empty list too, so a layer with no lines, or only blank ones such as
        // {"  ", ""}, gives "no text".
        if (std::all_of(text.Lines.begin(), text.Lines.end(),
                        [](const QString& line) { return line.trimmed().isEmpty(); })) {
            return QStringLiteral("no text");
        }
        return SomeRecordShows(text, opaque) ? QString() : noOpacity;
    }
    case lkImage:
        return SomeRecordShows(static_cast<const TImageLayer&>(layer), opaque) ? QString() : noOpacity;
    case lkShape: {
        const auto& shape = static_cast<const TSignLayer&>(layer);
        // The point count a shape of this kind needs; a shape that has fewer in every record it
        // draws from is reported before its opacity is looked at.
        const size_t least = static_cast<size_t>(MinimumPoints(shape.ShapeKind));
        if (!SomeRecordShows(shape, [least](const auto& record) { return record.Points.size() >= least; })) {
            return QStringLiteral("fewer than %1 points").arg(least);
        }
        return SomeRecordShows(shape, opaque) ? QString() : noOpacity;
    }
    default:
        return QStringLiteral("an unknown kind");
    }
}

// Refuses a project whose layers would all draw nothing: a render of it would quietly come out
// without a watermark. A project without layers (effects only) is fine.
QString NothingShownError(const TLayerList& layers) {
    // Returns as soon as one layer can show; reasons are joined only when every layer fails, e.g.
    // "layers[0] (text): no text; layers[1] (picture): opacity 0 everywhere".
    QStringList reasons;
    for (size_t i = 0; i < layers.size(); ++i) {
        const QString why = WhyNeverShown(*layers[i]);
        if (why.isEmpty()) {
            return QString();
        }
        // Any kind other than text or picture is labelled "shape" here; WhyNeverShown has already
        // described an unknown kind in `why`.
        const QString kind = layers[i]->Kind == lkText    ? kText
                             : layers[i]->Kind == lkImage ? kPicture
                                                          : kShape;
        reasons << QStringLiteral("layers[%1] (%2): %3").arg(i).arg(kind, why);
    }
    // Reached only with no layers, which is allowed.
    if (reasons.isEmpty()) {
        return QString();
    }
    return QStringLiteral("no layer of this project would ever show: ") + reasons.join(QStringLiteral("; "));
}

} // namespace

QByteArray ProjectJson(const TLayerList& layers, const TEffectSettings& effects,
                       const TOutputChoices& choices, const QString& projectFile) {
    // Relative picture paths are taken against the folder of `projectFile`; the file need not
    // exist yet.
    const QDir projectFolder = QFileInfo(projectFile).absoluteDir();
    QJsonArray layerArray;
    for (const TLayerPtr& layer : layers) {
        layerArray.append(LayerJson(*layer, projectFolder));
    }
    // "format" and "version" are what ParseProject checks before it reads anything else.
    const QJsonObject root{
        {"format", QLatin1String(kProjectFormatName)},
        {"version", kProjectVersion},
        {"layers", layerArray},
        {"effects", FieldsJson(effects, [](auto& v, auto& r) { VisitEffectFields(v, r); })},
        {"output", ChoicesToJson(choices)},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

TProjectLoad ParseProject(const QByteArray& json, const QString& projectFile, TInvisibleLayers invisible) {
    TProjectLoad load;
    QJsonParseError parseError;
    // On a syntax error the message carries Qt's description and byte offset.
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull() || !document.isObject()) {
        load.Error = document.isNull() ? QStringLiteral("not a project file: %1 at byte %2")
                                             .arg(parseError.errorString())
                                             .arg(parseError.offset)
                                       : QStringLiteral("not a project file: the top level is not an object");
        return load;
    }
    const QJsonObject root = document.object();
    if (root.value("format").toString() != QLatin1String(kProjectFormatName)) {
        load.Error = QStringLiteral("not a project file: \"format\" is not \"%1\"").arg(kProjectFormatName);
        return load;
    }
    int version = 0;
    TJsonFieldReader versionReader(root, QStringLiteral("project"));
    // The version must be an integer from 1 up; the explicit check for the key below makes a
    // missing version an error with its own message.
    versionReader.Integer("version", version, 1, kInt32Max);
    if (!root.contains("version") || !versionReader.Ok()) {
        load.Error = versionReader.Ok() ? QStringLiteral("project.version: missing") : versionReader.Error();
        return load;
    }
    // Any version up to kProjectVersion is read; only a newer one is refused.
    if (version > kProjectVersion) {
        load.Error =
            QStringLiteral("this project was saved by a newer version of Lumetra (project version %1); "
                           "this version opens projects up to version %2")
                .arg(version)
                .arg(kProjectVersion);
        return load;
    }

    // The reader starts with the project's folder, no error and no missing pictures.
    TProjectReader reader{QFileInfo(projectFile).absoluteDir(), {}, {}};
    TWatermarkProject project;
    QJsonArray layers;
    // When "layers" is malformed ArrayOf has set the error, the loop is skipped, and every later
    // step below is skipped too.
    if (reader.ArrayOf(root, "layers", QStringLiteral("project"), kMaxLayers, layers)) {
        for (int i = 0; i < layers.size(); ++i) {
            TLayerPtr layer = reader.Layer(layers[i], QStringLiteral("layers[%1]").arg(i));
            if (layer == nullptr) {
                // The reader has already recorded why the layer failed, so the read stops here.
                break;
            }
            project.Layers.push_back(std::move(layer));
        }
    }
    // Checked only when every layer was read without error, so a format error is reported before
    // an invisibility one.
    if (reader.error.isEmpty() && invisible == TInvisibleLayers::Refuse) {
        reader.error = NothingShownError(project.Layers);
    }
    if (reader.error.isEmpty() && root.contains("effects")) {
        reader.Fields(root.value("effects"), QStringLiteral("effects"), project.Effects,
                      [](auto& v, auto& r) { VisitEffectFields(v, r); });
    }
    if (reader.error.isEmpty() && root.contains("output")) {
        if (!root.value("output").isObject()) {
            reader.Fail(QStringLiteral("output: an object is expected"));
        } else {
            // ChoicesFromJson reports through the reader's error string, so its failure ends the
            // load like any other.
            ChoicesFromJson(root.value("output").toObject(), project.Choices, &reader.error);
        }
    }
    if (!reader.error.isEmpty()) {
        load.Error = reader.error;
        return load;
    }
    // Missing pictures go back with a successful load; the project is set only when there is no
    // error.
    load.MissingPictures = reader.missingPictures;
    load.Project = std::move(project);
    return load;
}

bool SaveProject(const QString& path, const TLayerList& layers, const TEffectSettings& effects,
                 const TOutputChoices& choices, QString* error) {
    // QSaveFile writes aside and replaces the target only on commit, so a failed save leaves the
    // old file as it was.
    QSaveFile file(path);
    // The target path is passed so that relative picture paths are taken from the folder being
    // saved to.
    if (!file.open(QIODevice::WriteOnly) || file.write(ProjectJson(layers, effects, choices, path)) < 0 ||
        !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool ReadProjectFile(const QString& path, QByteArray* bytes, QString* error) {
    const QFileInfo info(path);
    QFile file(path);
    // The size is checked before opening; the read itself stops one byte past the cap.
    if (!info.isFile()) {
        *error = QStringLiteral("%1 is not a file").arg(path);
    } else if (info.size() > kMaxFileBytes) {
        *error = QStringLiteral("%1 is too large for a project file").arg(path);
    } else if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    } else {
        *bytes = file.read(kMaxFileBytes + 1);
        return true;
    }
    return false;
}

// The same path is passed on so relative picture paths resolve beside the loaded file.
TProjectLoad LoadProject(const QString& path, TInvisibleLayers invisible) {
    QByteArray bytes;
    TProjectLoad load;
    if (!ReadProjectFile(path, &bytes, &load.Error)) {
        return load;
    }
    return ParseProject(bytes, path, invisible);
}
