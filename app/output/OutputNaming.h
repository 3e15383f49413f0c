// Output file names: the source's name with "_(new)" added, in the chosen folder or beside the
// source. One rule for the program's run and the headless renderer, computed over the whole list
// of a run so that no two videos of it are ever given the same output (or hidden partial) name,
// and so that a slice of a list names its outputs as a run of the whole list does. Main thread
// (looks at the file system).
#pragma once

#include <QString>
#include <QStringList>

#include "output/OutputChoices.h"

// What becomes of a name that is already taken on disk.
enum class TExistingOutputs {
    PassOver, // the video takes the next free "_(new_n)" name instead
    Keep,     // the names ignore the disk (a rerun finds the outputs a run made before)
};

// What every output of `choices` ends with after "_(new)": ".mp4", or "_ntsc_dvd.mpg" for a disc.
QString OutputNameEnding(const TOutputChoices& choices);

// The output name of every video of `sources`, in list order: "<base>_(new)<ending>" for the first
// video of a base, then "<base>_(new_1)<ending>", "<base>_(new_2)<ending>" … for later ones, where
// <base> is the video's name without its extension, with "To New Folder" in the folder box's
// folder (whose text gets its trailing separator, written back into `choices`), otherwise beside
// the video. Videos share a base when their names without extension are equal and their folders
// are the same folder on disk, however the paths are written.
QStringList RunOutputNames(TOutputChoices& choices, const QStringList& sources, TExistingOutputs existing);
