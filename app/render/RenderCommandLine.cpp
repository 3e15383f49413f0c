/*
 * Turns the render tool's arguments into a TRenderCommand with QCommandLineParser: AddOptions
 * declares the fixed options plus one per output-dialog drop-down, and ParseRenderCommand reads
 * them, range-checks numbers through ParseWhole and ParsePosition, then checks which options
 * require others. Every failure returns no command with `message` set; help and version also
 * return none, with `helpAsked` set and the text to print in `message`.
 */
#include "render/RenderCommandLine.h"

#include <QCommandLineParser>

#include "pipeline/ProjectChoices.h"
#include "settings/ProductInfo.h"

namespace {

// Shared by the option declaration and both reads, so the name cannot drift between them.
const QString kPosition = QStringLiteral("position");

// "X,Y" in percent of the frame.
bool ParsePosition(const QString& text, TQuickWatermark& quick) {
    const QStringList parts = text.split(QLatin1Char(','));
    bool okX = false, okY = false;
    const double x = parts.value(0).trimmed().toDouble(&okX);
    const double y = parts.value(1).trimmed().toDouble(&okY);
    // Positions from -100 to 200 percent are accepted, so values beyond the frame's edges pass;
    // "1,2,3" fails on the count even though both numbers read.
    if (parts.size() != 2 || !okX || !okY || x < -100 || x > 200 || y < -100 || y > 200) {
        return false;
    }
    // quick is written only after every check passes, so a refused value leaves X and Y as they
    // were.
    quick.X = x;
    quick.Y = y;
    return true;
}

// Both bounds are inclusive and `value` is untouched on failure; "7.5" is not a whole number and
// fails.
bool ParseWhole(const QString& text, int low, int high, int& value) {
    bool ok = false;
    const int read = text.trimmed().toInt(&ok);
    if (!ok || read < low || read > high) {
        return false;
    }
    value = read;
    return true;
}

void AddOptions(QCommandLineParser& parser) {
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("videos", "The videos to watermark.", "video...");
    parser.addOptions({
        {"project", "The watermark project (.lumetra) to draw.", "file"},
        {"output-dir", "The folder the outputs are written to (created when missing).", "folder"},
        {"format",
         "Output format: AVI, MPG, MP4, WMV, MKV, MOV, RM, 3GP, FLV, SWF, VCD, DVD, WEBM (VP9), HEVC, AV1 "
         "(in MP4) or WEBM-AV1.",
         "name"},
        {"vbr", "Fixed quality instead of a bit rate."},
        {"no-vbr", "A bit rate instead of fixed quality."},
        {"no-subtitles", "Leave subtitles out."},
        {"text", "Adds a text watermark.", "text"},
        {"image", "Adds a picture watermark.", "file"},
        {kPosition, "Where the quick watermarks sit, in percent of the frame.", "X,Y"},
        {"opacity", "Opacity of the quick watermarks, 0..100.", "percent"},
        {"tiled", "Repeats the quick watermarks over the whole frame."},
        {"angle", "Turns the quick watermarks, 0..360 degrees.", "degrees"},
        {{"j", "jobs"}, "Converts N files at once (default 1).", "N"},
        {"threads", "The encoders share N processors (default: all this process may use).", "N"},
        {"json", "Reports as JSON lines instead of progress bars."},
        {"list", "Converts the videos this file names, one per line (relative to its folder).", "file"},
        {"slice", "Converts only slice K of N of the list (default: the array task's slice).", "K/N"},
        {"skip-existing", "Leaves out videos whose output is already complete."},
        {"recipients",
         "Makes one copy of every video per row of this CSV list (header: recipient,email,id,...); "
         "its columns fill the text's fields, e.g. --text \"{recipient} {id}\".",
         "file"},
        {"name-pattern",
         "Names each recipient's copy from fields, e.g. '{file}_{recipient}' (default "
         "'{file}_{id}'; the format's extension follows).",
         "pattern"},
    });
    // Each drop-down gets an option named from its key by OptionNameOf, so a key such as
    // "audioRate" would become --audio-rate.
    for (const TChoiceName& name : DropDownNames()) {
        parser.addOption(
            {OptionNameOf(QLatin1String(name.Key)),
             QStringLiteral("Output setting: an item as the output dialog shows it, e.g. %1 (a wrong "
                            "one lists the others).")
                 .arg(QLatin1String(name.Example)),
             "item"});
    }
}

// The quick flags; false with `message` set when one is out of range.
bool ReadQuick(const QCommandLineParser& parser, TQuickWatermark& quick, QString* message) {
    quick.Text = parser.value("text");
    quick.Image = parser.value("image");
    if (parser.isSet(kPosition) && !ParsePosition(parser.value(kPosition), quick)) {
        *message = QStringLiteral("--position wants X,Y in percent, e.g. 5,90");
        return false;
    }
    if (parser.isSet("opacity") && !ParseWhole(parser.value("opacity"), 0, 100, quick.OpacityPercent)) {
        *message = QStringLiteral("--opacity wants a whole number 0..100");
        return false;
    }
    if (parser.isSet("angle") && !ParseWhole(parser.value("angle"), 0, 360, quick.Angle)) {
        *message = QStringLiteral("--angle wants a whole number of degrees 0..360");
        return false;
    }
    // --tiled is a plain flag, so leaving it out sets Tiled to false rather than keeping an
    // earlier value.
    quick.Tiled = parser.isSet("tiled");
    return true;
}

} // namespace

QString OptionNameOf(const QString& key) {
    QString name;
    // Each capital letter starts a new dash-separated lower-case word: "sampleRate" gives
    // "sample-rate".
    for (const QChar c : key) {
        if (c.isUpper()) {
            name += QLatin1Char('-');
        }
        name += c.toLower();
    }
    return name;
}

std::optional<TRenderCommand> ParseRenderCommand(const QStringList& arguments, QString* message,
                                                 bool* helpAsked) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Watermarks videos without a display, with the pixels the Lumetra program draws."));
    AddOptions(parser);
    *helpAsked = false;
    // parse reports unknown options and missing values without exiting the process, so the caller
    // decides what to print.
    if (!parser.parse(arguments)) {
        *message = parser.errorText();
        return std::nullopt;
    }
    // Help and version are checked before any other validation, so --help works even when required
    // options are missing.
    if (parser.isSet("help")) {
        *helpAsked = true;
        *message = parser.helpText();
        return std::nullopt;
    }
    if (parser.isSet("version")) {
        *helpAsked = true;
        *message = QStringLiteral("lumetra-render %1\n").arg(ProductInfo::Version());
        return std::nullopt;
    }
    TRenderCommand command;
    command.ProjectFile = parser.value("project");
    command.OutputFolder = parser.value("output-dir");
    command.Format = parser.value("format");
    command.Json = parser.isSet("json");
    command.NoSubtitles = parser.isSet("no-subtitles");
    // Vbr stays unset unless one of the two flags is given; with both, --vbr wins.
    if (parser.isSet("vbr") || parser.isSet("no-vbr")) {
        command.Vbr = parser.isSet("vbr");
    }
    // Only drop-downs given on the command line are recorded, each paired with its key and the raw
    // item text, unmatched here.
    for (const TChoiceName& name : DropDownNames()) {
        const QString option = OptionNameOf(QLatin1String(name.Key));
        if (parser.isSet(option)) {
            command.Settings.append({QLatin1String(name.Key), parser.value(option)});
        }
    }
    // -j and --jobs are one option, so either spelling is seen through "j".
    if (parser.isSet("j") && !ParseWhole(parser.value("j"), 1, 64, command.Jobs)) {
        *message = QStringLiteral("-j wants a number of files 1..64");
        return std::nullopt;
    }
    if (parser.isSet("threads") && !ParseWhole(parser.value("threads"), 1, 1024, command.Processors)) {
        *message = QStringLiteral("--threads wants a number of processors 1..1024");
        return std::nullopt;
    }
    // A refused quick flag already left its own message in `message` through ReadQuick.
    if (!ReadQuick(parser, command.Quick, message)) {
        return std::nullopt;
    }
    command.Videos = parser.positionalArguments();
    command.ListFile = parser.value("list");
    command.SkipExisting = parser.isSet("skip-existing");
    command.RecipientsFile = parser.value("recipients");
    command.NamePattern = parser.value("name-pattern");
    if (parser.isSet("slice")) {
        // An empty result from ParseSlice counts as a malformed K/N.
        command.Slice = ParseSlice(parser.value("slice"));
        if (!command.Slice) {
            *message = QStringLiteral("--slice wants K/N with 1 <= K <= N, e.g. 2/10");
            return std::nullopt;
        }
    }
    // Only the first unmet requirement is reported, in this order; a slice without --list is
    // reported before a missing --output-dir, for example.
    if (command.Slice && command.ListFile.isEmpty()) {
        *message = QStringLiteral("--slice needs a --list");
    } else if (parser.isSet("name-pattern") && command.RecipientsFile.isEmpty()) {
        *message = QStringLiteral("--name-pattern needs --recipients");
    } else if (command.OutputFolder.isEmpty()) {
        *message = QStringLiteral("--output-dir is required");
    } else if (command.ProjectFile.isEmpty() && !command.Quick.Any()) {
        *message = QStringLiteral("give a --project, or a watermark with --text or --image");
    } else if (command.Videos.isEmpty() && command.ListFile.isEmpty()) {
        *message = QStringLiteral("no video to watermark");
    } else {
        // Reaching here means every requirement holds: an output folder, a project or a quick
        // watermark as Quick.Any() judges it, and videos or a list.
        return command;
    }
    return std::nullopt;
}
