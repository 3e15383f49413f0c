// The program-wide state of a running Lumetra: the videos to convert, the selection, the watermark
// layers, the editors' frame bitmap and shared state, the closing flag, the last output, the
// effect values and their pass, and the edit history over the layers and effects. One object, owned by the
// main window for the whole run and handed by reference to whoever needs it; nothing else owns any of it.
// Main thread only, except that the encoder's and the player's per-frame hooks read LayerList while the
// windows that change it are held modal.
#pragma once

#include <QString>

#include "core/FastBmp.h"
#include "core/ListItem.h"
#include "core/ThreadCheck.h"
#include "editors/EditorState.h"
#include "layers/EffectPass.h"
#include "layers/EffectSettings.h"
#include "layers/Layer.h"
#include "pipeline/LayerHistory.h"

struct TShellState {
    // Owned by the main thread.
    TVideoList VideoList;   // in the order added
    int SelectedVideo = -1; // index into VideoList; -1 when none
    TFastBMP FrameBitmap;   // the editors render their previews into it
    TEditorState Editor;    // shared by the three editors; the preview sets its duration
    bool Closing = false;   // set once the main window is asked to close
    QString LastOutputFile; // output of the most recently finished conversion

    // Changed on the main thread while nothing draws them; drawn by the preview's per-frame hook
    // on the player's thread, which takes each layer's and the pass's drawing owner. (A conversion
    // draws its own copy, taken when it starts.)
    TLayerList LayerList;           // newest first
    TEffectSettings EffectSettings; // the whole-frame effects, edited by the effect dialog
    // The pass that applies them, shared by the preview's hook, the effect dialog and the
    // conversion's hook; it keeps its random state and scratches from frame to frame.
    TEffectPass EffectPass{EffectSettings};
    // The edit history over LayerList and EffectSettings (undo, redo, unsaved changes).
    TLayerHistory History{LayerList, EffectSettings, Editor};

    // The selected record, or nullptr when none.
    TList_item* SelectedItem() {
        RequireMainThread("TShellState::SelectedItem");
        return SelectedVideo >= 0 && SelectedVideo < static_cast<int>(VideoList.size())
                   ? VideoList[SelectedVideo].get()
                   : nullptr;
    }
};
