/*
 * Builds the watermark that each conversion draws and the output settings it encodes with. Prepare
 * stores the command, reads the project file once and checks the project, its pictures, the quick
 * picture and the command's settings, so that any error appears before anything is converted.
 * NewCopy then parses the stored project text again for each copy, so no two copies share layers.
 * It puts the quick layers on top and applies the command's format and settings over the project's
 * choices. Prepare must succeed before NewCopy is used, because NewCopy relies on the stored
 * command and project text and ignores setting errors.
 */
#include "render/RenderWatermark.h"

#include <QFileInfo>

#include "layers/ImageLayer.h"
#include "layers/Rounding.h"
#include "layers/TextLayer.h"
#include "pipeline/ProjectChoices.h"

namespace {

// Where a quick layer sits without --position: the text near the bottom left (its anchor is the
// first line's baseline), the picture near the top left.
constexpr double kTextX = 5, kTextY = 90;
constexpr double kPictureX = 5, kPictureY = 5;
constexpr int kTileGap = 40;

// Shared by both quick layers: a flag's position wins over the default, and both rotation fields
// get the same angle.
template <class Layer>
void ApplyQuickPlacement(Layer& layer, const TQuickWatermark& quick, double x, double y) {
    layer.X = quick.X.value_or(x);
    layer.Y = quick.Y.value_or(y);
    // Opacity percent becomes 0..255 with half-even rounding: 100 gives 255, and 50 gives 127.5,
    // which rounds to 128.
    layer.Opacity = static_cast<decltype(layer.Opacity)>(RoundHalfEven(quick.OpacityPercent * 255 / 100.0));
    layer.Rotation = layer.RotationAngle = quick.Angle;
    layer.Tiled = quick.Tiled ? 1 : 0;
    layer.TileGap = kTileGap;
}

// The text editor's defaults: white DejaVu Sans 18 with a dark shadow, left aligned.
TLayerPtr QuickTextLayer(const TQuickWatermark& quick) {
    // Each newline starts a new text line, so "a\nb" gives a layer with two lines.
    auto layer = std::make_unique<TTextLayer>(quick.Text.split(QLatin1Char('\n')));
    layer->TextColor = qRgb(255, 255, 255);
    layer->FontName = QStringLiteral("DejaVu Sans");
    layer->FontSize = 18;
    layer->LineSpacing = 10;
    layer->ScaleW = layer->ScaleH = 100;
    layer->Shadow = true;
    layer->ShadowColor = qRgb(0, 0, 0);
    layer->ShadowOffset = 2;
    layer->AlignLeft = true;
    layer->StrokeWidth = 1;
    layer->FillColor = qRgb(255, 255, 0);
    layer->CircleRadiusX = layer->CircleRadiusY = 100;
    layer->CircleStart = 180;
    layer->CircleEnd = -179;
    layer->ScrollWindow = 200;
    layer->ScrollSpeed = 50;
    ApplyQuickPlacement(*layer, quick, kTextX, kTextY);
    return TLayerPtr(layer.release());
}

TLayerPtr QuickPictureLayer(const TQuickWatermark& quick) {
    const TFastBMP none;
    // The picture path is made absolute against the current folder at the time the layer is built.
    auto layer = std::make_unique<TImageLayer>(none, QFileInfo(quick.Image).absoluteFilePath(), none);
    layer->ScaleW = layer->ScaleH = 100;
    layer->LoopAnimation = true;
    ApplyQuickPlacement(*layer, quick, kPictureX, kPictureY);
    return TLayerPtr(layer.release());
}

// The format is applied before the individual settings, and the settings are applied in the
// command's order.
bool ApplySettings(const TRenderCommand& command, TOutputChoices& choices, QString* error) {
    if (!command.Format.isEmpty() && !SelectFormat(choices, command.Format, error)) {
        return false;
    }
    for (const auto& [key, text] : command.Settings) {
        if (!SelectItem(choices, key, text, error)) {
            *error = QStringLiteral("--%1: ").arg(OptionNameOf(key)) + *error;
            return false;
        }
    }
    // Without the flag, the project's own VBR choice stays.
    if (command.Vbr) {
        choices.Vbr = *command.Vbr;
    }
    if (command.NoSubtitles) {
        choices.Subtitles = false;
    }
    // Outputs go into the output folder and nowhere else, whatever the project says.
    choices.ToNewFolder = true;
    choices.OutputFolder = QFileInfo(command.OutputFolder).absoluteFilePath();
    return true;
}

} // namespace

void AddQuickLayers(TLayerList& layers, const TQuickWatermark& quick) {
    // Either flag may be empty; with both empty the list is unchanged.
    if (!quick.Image.isEmpty()) {
        InsertNewLayer(layers, QuickPictureLayer(quick));
    }
    if (!quick.Text.isEmpty()) {
        InsertNewLayer(layers, QuickTextLayer(quick));
    }
}

bool TRenderWatermark::Prepare(const TRenderCommand& command, QString* error) {
    // The command is stored first, because NewCopy below and every later copy build from it.
    command_ = command;
    if (!command.ProjectFile.isEmpty()) {
        if (!ReadProjectFile(command.ProjectFile, &projectJson_, error)) {
            return false;
        }
        // This parse only checks the project; its result is dropped, and NewCopy parses
        // projectJson_ again for each copy.
        const TProjectLoad load = ParseProject(projectJson_, command.ProjectFile);
        if (!load.Project) {
            *error = command.ProjectFile + QStringLiteral(": ") + load.Error;
            return false;
        }
        // A server must not quietly convert a batch without its logo.
        if (!load.MissingPictures.isEmpty()) {
            *error = QStringLiteral("%1: picture not found: %2")
                         .arg(command.ProjectFile, load.MissingPictures.join(QStringLiteral(", ")));
            return false;
        }
    }
    if (!command.Quick.Image.isEmpty()) {
        // Only a regular file is read: a device or a pipe could be read from without end.
        TLayerList probe;
        if (QFileInfo(command.Quick.Image).isFile()) {
            TQuickWatermark pictureOnly;
            pictureOnly.Image = command.Quick.Image;
            AddQuickLayers(probe, pictureOnly);
        }
        // The probe is empty when the path is not a regular file, and a width of 0 means the
        // picture could not be decoded. The cast holds because the probe contains only the picture
        // layer.
        if (probe.empty() || static_cast<const TImageLayer&>(*probe.front()).Picture.Width() == 0) {
            *error = QStringLiteral("--image: cannot read the picture %1").arg(command.Quick.Image);
            return false;
        }
    }
    // The settings are tried on a full copy here, so a bad --format or setting fails in Prepare
    // instead of being ignored later by NewCopy.
    TOutputChoices choices = NewCopy().Choices;
    return ApplySettings(command_, choices, error);
}

TWatermarkProject TRenderWatermark::NewCopy() const {
    TWatermarkProject copy;
    // projectJson_ is empty when no project was given; the copy then starts as a default project
    // that holds only the quick layers.
    if (!projectJson_.isEmpty()) {
        TProjectLoad load = ParseProject(projectJson_, command_.ProjectFile);
        if (load.Project) {
            copy = std::move(*load.Project);
        }
    }
    AddQuickLayers(copy.Layers, command_.Quick);
    // The error is discarded because Prepare has already applied the same settings to an equal
    // copy and returned any failure.
    QString unused;
    ApplySettings(command_, copy.Choices, &unused);
    return copy;
}
