// The per-frame hook shared by the preview player and the conversion: the watermark layers, then
// the whole-frame effects, drawn onto the frame a media component hands over. Both use this one
// function so that the preview shows exactly what the conversion writes.
//
// Runs on the calling component's worker thread (the player's video thread, the encoder's worker).
// It reads the state's LayerList and EffectSettings without a lock: the windows that change them
// are modal and stop the player first, and no conversion runs meanwhile.
#pragma once

#include "media/MediaTypes.h"
#include "shell/ShellState.h"

enum class TEffectTurn {
    SkipWhenBusy, // the preview: a frame goes without effects while another pass runs
    Wait,         // the conversion: every frame gets its effects
};

// Draws every visible layer as a final render at info.HookTime, then runs the effect pass on the
// frame. Reports the changed areas in info.TouchedRects (TouchedReported true): the layers' areas,
// or the whole frame once an effect has run.
void RunFrameHook(TShellState& state, THookInfo& info, TEffectTurn turn);
