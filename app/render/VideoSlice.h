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

// The videos a list file names, one per line; blank lines and lines starting with '#' are
// skipped, surrounding spaces trimmed, relative paths taken from the list file's folder.
// std::nullopt with `error` set when the file cannot be read.
std::optional<QStringList> ReadVideoList(const QString& listFile, QString* error);

// Slice `slice` of `videos`: consecutive, sizes differing by at most one, in list order.
QStringList SliceOf(const QStringList& videos, const TSlice& slice);

// The task's name in reports: "<job>_<task>" inside an array job, otherwise "K/N", or empty for a
// run that is no slice of anything.
QString TaskName(const QProcessEnvironment& environment, const std::optional<TSlice>& slice);
