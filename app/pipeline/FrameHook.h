// The per-frame hook shared by the preview player and the conversion: the watermark layers, then
// the whole-frame effects, drawn onto the frame a media component hands over. Both use this one
// function so that the preview shows exactly what the conversion writes.
//
// Runs on the calling component's worker thread (the player's video thread, the encoder's worker).
// It reads the layers and effect values without a lock: the preview's are changed only by modal
// windows that stop the player first, and a conversion draws its own copy, which nothing else
// touches while it runs.
#pragma once

#include "layers/EffectPass.h"
#include "layers/EffectSettings.h"
#include "layers/Layer.h"
#include "media/MediaTypes.h"
#include "pipeline/ShellState.h"

enum class TEffectTurn {
    SkipWhenBusy, // the preview: a frame goes without effects while another pass runs
    Wait,         // the conversion: every frame gets its effects
};

// Draws every visible layer as a final render at info.HookTime, then runs `effectPass` (which
// applies `effects`) on the frame. Reports the changed areas in info.TouchedRects
// (TouchedReported true): the layers' areas, or the whole frame once an effect has run.
// Takes a component's offers to draw the layers apart from the picture (THookInfo::ApartOffer)
// when no effect is on, every visible layer only mixes its colours over the frame and none moves
// at that moment; a drawing kept from an earlier picture is reused while every layer is sure to
// look the same.
void RunFrameHook(const TLayerList& layers, const TEffectSettings& effects, TEffectPass& effectPass,
                  THookInfo& info, TEffectTurn turn);
// The same with the layers, effect values and pass of `state`.
void RunFrameHook(TShellState& state, THookInfo& info, TEffectTurn turn);
