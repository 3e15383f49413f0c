// Which videos one renderer run converts when it is one task of many: the lines of a list file,
// cut into N nearly equal consecutive slices, of which the run takes slice K. The slice comes from
// the command line or from the batch scheduler's array variables. Any thread (plain functions).
#pragma once

#include <optional>

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct TSlice {
    int Index = 1; // 1..Count
    int Count = 1;
    friend bool operator==(const TSlice&, const TSlice&) = default;
};

// "K/N" with 1 ≤ K ≤ N; std::nullopt otherwise.
std::optional<TSlice> ParseSlice(const QString& text);

// The slice of an array task: SLURM_ARRAY_TASK_ID counted from SLURM_ARRAY_TASK_MIN, of
// SLURM_ARRAY_TASK_COUNT tasks; std::nullopt when the variables are missing or inconsistent.
std::optional<TSlice> SliceFromEnvironment(const QProcessEnvironment& environment);

// The largest list file read: a list of paths is far smaller, and a device that never ends (such
// as /dev/zero) must not fill the memory.
inline constexpr qint64 kMaxVideoListBytes = 16 * 1024 * 1024;

// The videos a list file names, one per line; blank lines and lines starting with '#' are
// skipped, surrounding spaces trimmed, relative paths taken from the list file's folder (from the
// current folder for a list that is no regular file or is read through /dev or /proc, such as
// /dev/stdin). The file is read to the end of its stream, so a pipe works like a file.
// std::nullopt with `error` set when the file cannot be read, holds NUL bytes or more than
// kMaxVideoListBytes, or names no video.
std::optional<QStringList> ReadVideoList(const QString& listFile, QString* error);

// Slice `slice` of `videos`: consecutive, sizes differing by at most one, in list order.
QStringList SliceOf(const QStringList& videos, const TSlice& slice);

// The videos one run names, in order (the command line's, then the whole list's), and the outputs
// it makes of them: each video has `CopiesPerVideo` outputs (one per recipient; 1 without a
// recipients list), output o being copy o % CopiesPerVideo of video o / CopiesPerVideo. The run
// makes every output of the command line's videos and its slice of the list's outputs, so that an
// array's slices share the copies of a long recipients list. The outputs are named from all the
// named videos, so that each slice names its outputs as the whole run would.
struct TRunVideos {
    QStringList Named;
    QList<qsizetype> Converted; // the outputs made, in order
    qsizetype CopiesPerVideo = 1;
};
TRunVideos RunVideosOf(const QStringList& given, const QStringList& listed,
                       const std::optional<TSlice>& slice, qsizetype copiesPerVideo = 1);

// The task's name in reports: "<job>_<task>" inside an array job, otherwise "K/N", or empty for a
// run that is no slice of anything.
QString TaskName(const QProcessEnvironment& environment, const std::optional<TSlice>& slice);
