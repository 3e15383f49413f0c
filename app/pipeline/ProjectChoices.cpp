/*
 * Maps the output choices to and from the project's JSON "output" object. DropDownNames ties each
 * JSON key to one drop-down of TOutputChoices through a member pointer, so writing, reading and
 * SelectItem walk one table. Reading selects the format before any drop-down, matches texts
 * case-insensitively against the items offered, and leaves a choice untouched when its key is
 * absent or empty.
 */
#include "pipeline/ProjectChoices.h"

#include "pipeline/JsonFields.h"

namespace {

QString FormatName(const QString& formatItem) {
    // The text before the first space of a format item, or the whole item when it has none.
    return formatItem.section(QLatin1Char(' '), 0, 0);
}

} // namespace

const std::array<TChoiceName, 11>& DropDownNames() {
    // A function-local static, built on first use and shared by every caller.
    static const std::array<TChoiceName, 11> names = {{
        {"frameSize", &TOutputChoices::FrameSize, "1280x720"},
        {"videoBitrate", &TOutputChoices::VideoBitrate, "2000"},
        {"videoEncoder", &TOutputChoices::VideoEncoder, "H264"},
        {"frameRate", &TOutputChoices::FrameRate, "25"},
        {"aspectRatio", &TOutputChoices::AspectRatio, "16:9"},
        {"norm", &TOutputChoices::Norm, "PAL"},
        {"audioChannels", &TOutputChoices::AudioChannels, "Stereo"},
        {"audioBitrate", &TOutputChoices::AudioBitrate, "128"},
        {"audioEncoder", &TOutputChoices::AudioEncoder, "AAC"},
        {"sampleRate", &TOutputChoices::SampleRate, "44100"},
        {"volume", &TOutputChoices::Volume, "200"},
    }};
    return names;
}

bool SelectFormat(TOutputChoices& choices, const QString& name, QString* error) {
    for (int i = 0; i < choices.Format.Items.size(); ++i) {
        if (FormatName(choices.Format.Items[i]).compare(name, Qt::CaseInsensitive) == 0) {
            // The first item whose name matches wins; the format is changed by its index through
            // ChangeFormat.
            ChangeFormat(choices, i);
            return true;
        }
    }
    QStringList known;
    for (const QString& item : std::as_const(choices.Format.Items)) {
        known << FormatName(item);
    }
    *error = QStringLiteral("unknown format \"%1\" (one of %2)").arg(name, known.join(QStringLiteral(", ")));
    return false;
}

bool SelectItem(TOutputChoices& choices, const QString& key, const QString& text, QString* error) {
    for (const TChoiceName& name : DropDownNames()) {
        if (key != QLatin1String(name.Key)) {
            continue;
        }
        // The member pointer picks the drop-down this key names inside `choices`.
        TDropDown& dropDown = choices.*name.Choice;
        for (int i = 0; i < dropDown.Items.size(); ++i) {
            if (dropDown.Items[i].compare(text, Qt::CaseInsensitive) == 0) {
                // Only the index changes; the item list stays as it was.
                dropDown.Index = i;
                return true;
            }
        }
        *error = QStringLiteral("\"%1\" is not offered for this format (one of %2)")
                     .arg(text, dropDown.Items.join(QStringLiteral(", ")));
        return false;
    }
    *error = QStringLiteral("unknown output setting \"%1\"").arg(key);
    return false;
}

QJsonObject ChoicesToJson(const TOutputChoices& choices) {
    QJsonObject object;
    // Only the format's name is written, the form SelectFormat matches on reading.
    object.insert(QStringLiteral("format"), FormatName(choices.Format.Text()));
    for (const TChoiceName& name : DropDownNames()) {
        object.insert(QLatin1String(name.Key), (choices.*name.Choice).Text());
    }
    object.insert(QStringLiteral("vbr"), choices.Vbr);
    object.insert(QStringLiteral("subtitles"), choices.Subtitles);
    return object;
}

bool ChoicesFromJson(const QJsonObject& object, TOutputChoices& choices, QString* error) {
    const auto textOf = [&](const QString& key, QString& text) {
        const QJsonValue value = object.value(key);
        // An absent key is not an error and leaves the current choice.
        if (value.isUndefined()) {
            return true;
        }
        if (!value.isString()) {
            *error = QStringLiteral("output.%1: a string is expected").arg(key);
            return false;
        }
        text = value.toString();
        return true;
    };
    QString format;
    // The format is selected first, so the drop-downs' texts are matched against the item lists
    // present after ChangeFormat.
    if (!textOf(QStringLiteral("format"), format) ||
        (!format.isEmpty() && !SelectFormat(choices, format, error))) {
        return false;
    }
    for (const TChoiceName& name : DropDownNames()) {
        QString text;
        if (!textOf(QLatin1String(name.Key), text) ||
            (!text.isEmpty() && !SelectItem(choices, QLatin1String(name.Key), text, error))) {
            // When textOf fails its message already names the key and text is still empty; only a
            // refused item gets the "output.<key>: " prefix here.
            if (!text.isEmpty()) {
                *error = QStringLiteral("output.%1: ").arg(QLatin1String(name.Key)) + *error;
            }
            return false;
        }
    }
    TJsonFieldReader checks(object, QStringLiteral("output"));
    checks.Bool("vbr", choices.Vbr);
    checks.Bool("subtitles", choices.Subtitles);
    if (!checks.Ok()) {
        *error = checks.Error();
        return false;
    }
    return true;
}

void TakeProjectChoices(TOutputChoices& current, TOutputChoices project) {
    // The output folder and the new-folder switch stay the user's present ones; everything else
    // comes from the project.
    project.ToNewFolder = current.ToNewFolder;
    project.OutputFolder = current.OutputFolder;
    current = std::move(project);
}
