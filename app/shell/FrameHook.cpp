/*
 * Draws the layers onto the handed-over frame, then runs the effect pass, waiting for it or
 * skipping it when another pass is busy, and reports which areas changed.
 */
#include "shell/FrameHook.h"

void RunFrameHook(TShellState& state, THookInfo& info, TEffectTurn turn) {
    info.TouchedRects.clear();
    DrawLayers(state.LayerList, info.HookFrame, true, info.HookTime, &info.TouchedRects);
    info.TouchedReported = true;
    if (!AnyEffectOn(state.EffectSettings)) {
        return; // the pass would leave every pixel as it is
    }
    bool ran = true;
    if (turn == TEffectTurn::Wait) {
        state.EffectPass.ApplyEffects(info.HookFrame, true);
    } else {
        ran = state.EffectPass.TryApplyEffects(info.HookFrame, true);
    }
    // A skipped pass leaves only the layers' areas reported.
    if (ran) {
        info.TouchedRects = {QRect(0, 0, info.HookFrame.Width(), info.HookFrame.Height())};
    }
}
