/*
 * Finds an output name that no earlier task of the run claimed and no file on disk has, by adding
 * a numbered "_(new_n)" ending.
 */
#include "shell/RunOutputNames.h"

#include <QFileInfo>
#include <QRegularExpression>

QString UnclaimedOutputName(const QString& name, const QSet<QString>& claimed) {
    if (!claimed.contains(name)) {
        return name;
    }
    const QFileInfo info(name);
    static const QRegularExpression newSuffix(QStringLiteral("_\\(new(_\\d+)?\\)$"));
    QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    // Stripping an existing "_(new)" or "_(new_n)" ending first means a claimed "clip_(new_1).mp4"
    // leads to "clip_(new_2).mp4", not "clip_(new_1)_(new_1).mp4".
    base.remove(newSuffix);
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate;
    for (int n = 1;; ++n) {
        candidate = base + QStringLiteral("_(new_%1)").arg(n) + ext;
        if (!claimed.contains(candidate) && !QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
}
