#include "render/VideoSlice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

std::optional<int> WholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::optional<TSlice> ParseSlice(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const std::optional<int> index = WholeNumber(parts[0]);
    const std::optional<int> count = WholeNumber(parts[1]);
    if (!index || !count || *count < 1 || *index < 1 || *index > *count) {
        return std::nullopt;
    }
    return TSlice{*index, *count};
}

std::optional<TSlice> SliceFromEnvironment(const QProcessEnvironment& environment) {
    const std::optional<int> id = WholeNumber(environment.value(QStringLiteral("SLURM_ARRAY_TASK_ID")));
    const std::optional<int> first = WholeNumber(environment.value(QStringLiteral("SLURM_ARRAY_TASK_MIN")));
    const std::optional<int> count = WholeNumber(environment.value(QStringLiteral("SLURM_ARRAY_TASK_COUNT")));
    if (!id || !first || !count) {
        return std::nullopt;
    }
    return ParseSlice(QStringLiteral("%1/%2").arg(*id - *first + 1).arg(*count));
}

std::optional<QStringList> ReadVideoList(const QString& listFile, QString* error) {
    QFile file(listFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read the list %1: %2").arg(listFile, file.errorString());
        return std::nullopt;
    }
    const QDir base = QFileInfo(listFile).absoluteDir();
    QStringList videos;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        videos << QDir::cleanPath(base.absoluteFilePath(line));
    }
    return videos;
}

QStringList SliceOf(const QStringList& videos, const TSlice& slice) {
    const qsizetype total = videos.size();
    const qsizetype begin = total * (slice.Index - 1) / slice.Count;
    const qsizetype end = total * slice.Index / slice.Count;
    return videos.mid(begin, end - begin);
}

QString TaskName(const QProcessEnvironment& environment, const std::optional<TSlice>& slice) {
    const QString job = environment.value(QStringLiteral("SLURM_ARRAY_JOB_ID"));
    const QString task = environment.value(QStringLiteral("SLURM_ARRAY_TASK_ID"));
    if (!job.isEmpty() && !task.isEmpty()) {
        return job + QLatin1Char('_') + task;
    }
    return slice ? QStringLiteral("%1/%2").arg(slice->Index).arg(slice->Count) : QString();
}
