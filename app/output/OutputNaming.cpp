#include "output/OutputNaming.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "platform/ProgramFolder.h"

namespace {

bool IsDiscExtension(const QString& ext) {
    return ext == ".vcd" || ext == ".dvd";
}

// A dangling link counts as taken: nothing may be written through it.
bool NameTaken(const QString& name) {
    const QFileInfo info(name);
    return info.exists() || info.isSymLink();
}

// The folder as the file system finds it, so that "a/../b" and a link to "b" count as "b".
QString FolderKey(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

QString NumberedSuffix(int n) {
    return n == 0 ? QStringLiteral("_(new)") : QStringLiteral("_(new_%1)").arg(n);
}

} // namespace

QString OutputNameEnding(const TOutputChoices& choices) {
    const QString ext = TargetExtension(choices.Format.Text());
    if (IsDiscExtension(ext)) {
        return "_" + choices.Norm.Text().toLower() + "_" + ext.mid(1) + ".mpg";
    }
    return ext;
}

QStringList RunOutputNames(TOutputChoices& choices, const QStringList& sources, TExistingOutputs existing) {
    if (choices.ToNewFolder) {
        choices.OutputFolder = WithTrailingSeparator(choices.OutputFolder);
    }
    const QString ending = OutputNameEnding(choices);
    const QString outputFolderKey = choices.ToNewFolder ? FolderKey(choices.OutputFolder) : QString();
    QHash<QString, int> nextNumber; // per base: the number its next video starts counting from
    QStringList names;
    names.reserve(sources.size());
    for (const QString& sourceFile : sources) {
        const QFileInfo source(sourceFile);
        const QString folder =
            choices.ToNewFolder ? choices.OutputFolder : WithTrailingSeparator(source.path());
        const QString folderKey = choices.ToNewFolder ? outputFolderKey : FolderKey(source.path());
        const QString base = folder + source.completeBaseName();
        int& n = nextNumber[folderKey + QLatin1Char('/') + source.completeBaseName()];
        QString name = base + NumberedSuffix(n++) + ending;
        while (existing == TExistingOutputs::PassOver && NameTaken(name)) {
            name = base + NumberedSuffix(n++) + ending;
        }
        names << name;
    }
    return names;
}
