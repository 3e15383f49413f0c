#include "output/OutputNaming.h"

#include <QFileInfo>

QString FreeOutputName(const QString& base, const QString& ext) {
    QString name = base + "_(new)" + ext;
    for (int n = 1; QFileInfo::exists(name); ++n) {
        name = base + "_(new_" + QString::number(n) + ")" + ext;
    }
    return name;
}

QString OutputFileName(TOutputChoices& choices, const QString& sourceFile, const QString& ext) {
    const QFileInfo source(sourceFile);
    QString base;
    if (choices.ToNewFolder) {
        choices.OutputFolder = WithTrailingSeparator(choices.OutputFolder);
        base = choices.OutputFolder + source.completeBaseName();
    } else {
        base = WithTrailingSeparator(source.path()) + source.completeBaseName();
    }
    return FreeOutputName(base, ext);
}
