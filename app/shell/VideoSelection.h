// Selecting, removing and clearing entries of the video list: the bookkeeping of SelectedVideo and
// the records' Selected flags, without any window. Main thread (they change TShellState).
#pragma once

#include "pipeline/ShellState.h"

// Clears every Selected flag and selects the last record (SelectedVideo = count − 1, or -1 when
// the list is empty).
void SelectLastVideo(TShellState& state);

// Selects the record at `row` unless it is already selected or lies outside the list. Returns
// whether the selection changed.
bool SelectVideoRow(TShellState& state, int row);

// Removes the selected record (nothing when none is selected); the record at the same index, or
// the new last one, becomes selected. Returns whether a record was removed.
bool RemoveSelectedVideo(TShellState& state);

// Removes every record; SelectedVideo becomes -1.
void ClearVideos(TShellState& state);
