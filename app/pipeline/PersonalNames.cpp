/*
 * Builds and checks the names of per-recipient outputs. PersonalOutputNames first checks the
 * pattern, then fills it in for each video and recipient through NameStem, refusing empty,
 * overlong or duplicate names by a key of canonical folder plus name. Only after every name passed
 * does it choose the final paths, numbering those already on disk when asked. FileNameSafe turns
 * the filled-in text into a file name, and FolderKey lets two spellings of one folder collide.
 */
#include "pipeline/PersonalNames.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>

#include "layers/TextFields.h"
#include "platform/ProgramFolder.h"

namespace {

// Most file systems keep at most 255 bytes a name.
constexpr qsizetype kMaxNameBytes = 255;

// The fields a pattern may use besides the recipients list's columns.
QStringList RunFieldNames() {
    return {QStringLiteral("file"), QStringLiteral("date"), QStringLiteral("time")};
}

// The folder as the file system finds it, so that "a/../b" and a link to "b" count as "b".
QString FolderKey(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist yet, such as a new output
    // folder; then the cleaned absolute path stands in.
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

// A dangling link counts as taken: nothing may be written through it.
bool NameTaken(const QString& name) {
    const QFileInfo info(name);
    return info.exists() || info.isSymLink();
}

// The pattern filled in for one video and recipient, made safe for a file name.
QString NameStem(const QString& pattern, const QString& source, const TRecipient& recipient,
                 const QDateTime& runStarted) {
    const QLocale locale;
    const QString text = ExpandTextFields(pattern, [&](const QString& name) -> std::optional<QString> {
        // Columns are looked up first, so a column named "file" replaces the video's name.
        if (recipient.Values.contains(name)) {
            return recipient.Values.value(name);
        }
        if (name == QLatin1String("file")) {
            // completeBaseName drops only the last extension: "clip.final.mp4" gives "clip.final".
            return QFileInfo(source).completeBaseName();
        }
        if (name == QLatin1String("date")) {
            return locale.toString(runStarted.date(), QLocale::ShortFormat);
        }
        if (name == QLatin1String("time")) {
            return locale.toString(runStarted.time(), QLocale::ShortFormat);
        }
        return std::nullopt;
    });
    // Trimming after the replacement removes blanks a field left at either end.
    return FileNameSafe(text).trimmed();
}

// Who an output is for, as messages name it.
QString OutputOwner(const QString& source, const TRecipient& recipient) {
    return QStringLiteral("%1 for line %2").arg(QFileInfo(source).fileName()).arg(recipient.Line);
}

} // namespace

bool CheckNamePattern(const QString& pattern, const QStringList& columns, QString* error) {
    if (pattern.trimmed().isEmpty()) {
        *error = QStringLiteral("the name pattern is empty");
        return false;
    }
    // Each field the pattern names is checked; the first unknown one is reported together with the
    // list's columns.
    for (const QString& name : TextFieldNames(pattern)) {
        if (!columns.contains(name) && !RunFieldNames().contains(name)) {
            *error = QStringLiteral("the name pattern uses {%1}, which is neither {file}, {date}, {time} nor "
                                    "a column of the recipients list (%2)")
                         .arg(name, columns.join(QStringLiteral(", ")));
            return false;
        }
    }
    return true;
}

QString FileNameSafe(const QString& value) {
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString safe = value;
    for (QChar& c : safe) {
        // Each refused character becomes one '_', so the text keeps its length: "a/b:c" gives
        // "a_b_c".
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph || refused.contains(c)) {
            c = QLatin1Char('_');
        }
    }
    return safe;
}

std::optional<QStringList> PersonalOutputNames(TOutputChoices& choices, const QStringList& sources,
                                               const TRecipientList& recipients, const QString& pattern,
                                               const QDateTime& runStarted, TExistingOutputs existing,
                                               QString* error) {
    if (!CheckNamePattern(pattern, recipients.Columns, error)) {
        return std::nullopt;
    }
    if (choices.ToNewFolder) {
        // The trailing separator is written back into the caller's choices, so below the folder is
        // joined to names by plain concatenation.
        choices.OutputFolder = WithTrailingSeparator(choices.OutputFolder);
    }
    const QString ending = OutputNameEnding(choices);
    struct TName {
        QString Folder, Stem, Key;
    };
    std::vector<TName> names;
    QHash<QString, QString> ownerOfKey; // the output's folder and name → who it is for
    // Outer loop videos, inner loop recipients: the order the returned list keeps.
    for (const QString& source : sources) {
        const QString folder =
            choices.ToNewFolder ? choices.OutputFolder : WithTrailingSeparator(QFileInfo(source).path());
        const QString folderKey = FolderKey(folder);
        for (const TRecipient& recipient : recipients.Rows) {
            const QString stem = NameStem(pattern, source, recipient, runStarted);
            const QString owner = OutputOwner(source, recipient);
            if (stem.isEmpty() || stem == QLatin1String(".") || stem == QLatin1String("..")) {
                *error = QStringLiteral("the name pattern gives the output of %1 no name").arg(owner);
                return std::nullopt;
            }
            // The limit counts UTF-8 bytes, so a name of 200 letters that each take two bytes is
            // refused.
            if ((stem + ending).toUtf8().size() > kMaxNameBytes) {
                *error =
                    QStringLiteral("the name of the output of %1 would be longer than a file name may be")
                        .arg(owner);
                return std::nullopt;
            }
            // The key uses the canonical folder, so two outputs meant for one folder under
            // different spellings still meet here.
            const QString key = folderKey + QLatin1Char('/') + stem + ending;
            if (const auto taken = ownerOfKey.constFind(key); taken != ownerOfKey.constEnd()) {
                *error = QStringLiteral("the outputs of %1 and of %2 would both be named %3: give the name "
                                        "pattern a field that tells them apart, such as {id}")
                             .arg(*taken, owner, stem + ending);
                return std::nullopt;
            }
            ownerOfKey.insert(key, owner);
            names.push_back({folder, stem, key});
        }
    }
    // Second pass, reached only when every name passed, so no path is chosen before the whole run
    // is known to be nameable.
    QStringList outputs;
    outputs.reserve(static_cast<qsizetype>(names.size()));
    for (const TName& name : names) {
        QString output = name.Folder + name.Stem + ending;
        for (int n = 1; existing == TExistingOutputs::PassOver && NameTaken(output); ++n) {
            const QString numbered = name.Stem + QStringLiteral("_(%1)").arg(n) + ending;
            // Cutting stem and ending off the key leaves the folder key and '/': key
            // "/v/out/clip_7.mp4" with stem "clip_7" and ending ".mp4" gives
            // "/v/out/clip_7_(1).mp4".
            const QString key = name.Key.left(name.Key.size() - name.Stem.size() - ending.size()) + numbered;
            // A numbered name that is another output's own name is passed over: output stays
            // taken, so the loop tries the next number.
            if (!ownerOfKey.contains(key)) {
                output = name.Folder + numbered;
            }
        }
        outputs << output;
    }
    return outputs;
}
