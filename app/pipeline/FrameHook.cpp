#include "pipeline/FrameHook.h"

void RunFrameHook(const TLayerList& layers, const TEffectSettings& effects, TEffectPass& effectPass,
                  THookInfo& info, TEffectTurn turn) {
    info.TouchedRects.clear();
    DrawLayers(layers, info.HookFrame, true, info.HookTime, &info.TouchedRects);
    info.TouchedReported = true;
    if (!AnyEffectOn(effects)) {
        return; // the pass would leave every pixel as it is
    }
    bool ran = true;
    if (turn == TEffectTurn::Wait) {
        effectPass.ApplyEffects(info.HookFrame, true);
    } else {
        ran = effectPass.TryApplyEffects(info.HookFrame, true);
    }
    if (ran) {
        info.TouchedRects = {QRect(0, 0, info.HookFrame.Width(), info.HookFrame.Height())};
    }
}

void RunFrameHook(TShellState& state, THookInfo& info, TEffectTurn turn) {
    RunFrameHook(state.LayerList, state.EffectSettings, state.EffectPass, info, turn);
}
