/*
 * Keeps SelectedVideo and each record's Selected flag in step. Selecting and removing go through
 * MarkSelected, which clears every flag before setting one, so at most one record is flagged.
 * Removing a record selects the same index, clamped to the new last record.
 */
#include "shell/VideoSelection.h"

#include "core/ThreadCheck.h"

namespace {

void MarkSelected(TShellState& state, int index) {
    RequireMainThread("changing the video selection");
    for (const auto& item : state.VideoList) {
        item->Selected = false;
    }
    state.SelectedVideo = index;
    if (index >= 0) {
        state.VideoList[index]->Selected = true;
    }
}

int LastIndex(const TShellState& state) {
    return static_cast<int>(state.VideoList.size()) - 1;
}

} // namespace

void SelectLastVideo(TShellState& state) {
    MarkSelected(state, LastIndex(state));
}

bool SelectVideoRow(TShellState& state, int row) {
    if (row < 0 || row > LastIndex(state) || row == state.SelectedVideo) {
        return false;
    }
    MarkSelected(state, row);
    return true;
}

bool RemoveSelectedVideo(TShellState& state) {
    if (state.SelectedVideo < 0 || state.SelectedVideo > LastIndex(state)) {
        return false;
    }
    state.VideoList.erase(state.VideoList.begin() + state.SelectedVideo);
    // LastIndex has already shrunk here: removing index 2 of 3 records selects min(2, 1) = 1, and
    // removing the only record selects −1, which sets no flag.
    MarkSelected(state, qMin(state.SelectedVideo, LastIndex(state)));
    return true;
}

void ClearVideos(TShellState& state) {
    state.VideoList.clear();
    state.SelectedVideo = -1;
}
