/*
 * Picks the part of a batch that one run converts. A slice "K/N" comes from the command line or
 * from the scheduler's array variables. A list file is read into absolute video paths.
 * SliceBounds' integer division sets the cut points for both SliceOf and RunVideosOf, so a list
 * and its outputs are cut the same way. RunVideosOf numbers outputs over the command line's videos
 * and then the list's, and it slices only the list's outputs.
 */
#include "render/VideoSlice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

std::optional<int> WholeNumber(const QString& text) {
    bool ok = false;
    // The text is trimmed, so " 3 " parses. Empty or non-numeric text, such as a missing variable,
    // gives std::nullopt.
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
    // Example: ID 12, MIN 10 and COUNT 4 give "3/4". An ID below MIN or beyond the count is
    // refused by ParseSlice.
    return ParseSlice(QStringLiteral("%1/%2").arg(*id - *first + 1).arg(*count));
}

std::optional<QStringList> ReadVideoList(const QString& listFile, QString* error) {
    QFile file(listFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the list %1: %2").arg(listFile, file.errorString());
        return std::nullopt;
    }
    // A pipe reports its end only once read: read until nothing more comes, never by atEnd().
    QByteArray text;
    for (;;) {
        // The file is read in chunks of 64 KiB; an empty chunk means either the end of the stream
        // or a read error.
        const QByteArray chunk = file.read(64 * 1024);
        if (chunk.isEmpty()) {
            break;
        }
        if (chunk.contains('\0')) {
            *error =
                QStringLiteral("the list %1 holds NUL bytes: it is no text list of videos").arg(listFile);
            return std::nullopt;
        }
        text += chunk;
        // The size is checked after appending, so at most one extra chunk is held before the list
        // is refused.
        if (text.size() > kMaxVideoListBytes) {
            *error = QStringLiteral("the list %1 is larger than %2 MB")
                         .arg(listFile)
                         .arg(kMaxVideoListBytes >> 20);
            return std::nullopt;
        }
    }
    // A read error also ends the loop with an empty chunk, so the error state is checked only
    // here.
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("cannot read the list %1: %2").arg(listFile, file.errorString());
        return std::nullopt;
    }
    // A list given as a descriptor (/dev/stdin, /dev/fd/63 of a process substitution) has no
    // folder of its own: its relative paths are the caller's.
    const QFileInfo info(listFile);
    const QString path = info.absoluteFilePath();
    const bool descriptor =
        path.startsWith(QLatin1String("/dev/")) || path.startsWith(QLatin1String("/proc/"));
    const QDir base = info.isFile() && !descriptor ? info.absoluteDir() : QDir::current();
    QStringList videos;
    for (const QByteArray& bytes : text.split('\n')) {
        // Trimming also removes a trailing \r, so CRLF lists work.
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // cleanPath folds "." and "..": "clips/../a.mp4" becomes "<base>/a.mp4".
        videos << QDir::cleanPath(base.absoluteFilePath(line));
    }
    if (videos.isEmpty()) {
        *error = QStringLiteral("the list %1 names no video").arg(listFile);
        return std::nullopt;
    }
    return videos;
}

namespace {

// Where slice `slice` of `total` videos (or outputs) begins and ends (one past its last).
std::pair<qsizetype, qsizetype> SliceBounds(qsizetype total, const TSlice& slice) {
    // The start of one slice is the end of the one before. Example: 10 items in 3 slices give
    // [0,3), [3,6) and [6,10).
    return {total * (slice.Index - 1) / slice.Count, total * slice.Index / slice.Count};
}

} // namespace

QStringList SliceOf(const QStringList& videos, const TSlice& slice) {
    const auto [begin, end] = SliceBounds(videos.size(), slice);
    return videos.mid(begin, end - begin);
}

TRunVideos RunVideosOf(const QStringList& given, const QStringList& listed,
                       const std::optional<TSlice>& slice, qsizetype copiesPerVideo) {
    TRunVideos run;
    run.Named = given + listed;
    // A zero or negative count still gives one output per video.
    run.CopiesPerVideo = std::max<qsizetype>(1, copiesPerVideo);
    // The command line's outputs come first and are all converted, whatever the slice.
    const qsizetype givenOutputs = given.size() * run.CopiesPerVideo;
    for (qsizetype i = 0; i < givenOutputs; ++i) {
        run.Converted << i;
    }
    const qsizetype listedOutputs = listed.size() * run.CopiesPerVideo;
    // Output indices, not videos, are sliced. Example: 1 given video and 2 listed, with 3 copies
    // each: givenOutputs is 3 and listedOutputs is 6. Slice 2/2 takes [3,6), so Converted becomes
    // 0,1,2,6,7,8.
    const auto [begin, end] =
        slice ? SliceBounds(listedOutputs, *slice) : std::pair{qsizetype(0), listedOutputs};
    for (qsizetype i = begin; i < end; ++i) {
        run.Converted << givenOutputs + i;
    }
    return run;
}

QString TaskName(const QProcessEnvironment& environment, const std::optional<TSlice>& slice) {
    const QString job = environment.value(QStringLiteral("SLURM_ARRAY_JOB_ID"));
    const QString task = environment.value(QStringLiteral("SLURM_ARRAY_TASK_ID"));
    // Both variables must be set before the scheduler's name is used.
    if (!job.isEmpty() && !task.isEmpty()) {
        return job + QLatin1Char('_') + task;
    }
    return slice ? QStringLiteral("%1/%2").arg(slice->Index).arg(slice->Count) : QString();
}
