#include "pipeline/FrameHook.h"

#include "layers/LayersApart.h"

namespace {

// Answers a component's offer to draw the layers apart from the picture (see THookInfo).
void AnswerApartOffer(const TLayerList& layers, const TEffectSettings& effects, THookInfo& info) {
    // A whole-frame effect reads the picture, and so do layers with a blend mode.
    if (AnyEffectOn(effects) || !AllDrawOver(layers)) {
        info.ApartAnswer = TApartAnswer::Decline;
        return;
    }
    if (info.ApartOffer == TApartOffer::Question) {
        // A layer moving at this moment would be drawn twice apart on every picture, which costs
        // more than the way through B,G,R. Decided by the moment alone, so that the preview and
        // the conversion draw each picture the same way.
        if (!AllDrawAlike(layers, info.HookTime, info.HookTime)) {
            info.ApartAnswer = TApartAnswer::Decline;
            return;
        }
        const bool same = info.DrawingKept && AllDrawAlike(layers, info.KeptTime, info.HookTime);
        info.ApartAnswer = same ? TApartAnswer::Keep : TApartAnswer::NeedCanvas;
        return;
    }
    const std::optional<std::vector<QRect>> areas = DrawLayersApart(layers, info.HookFrame, info.HookTime);
    info.ApartAnswer = areas ? TApartAnswer::Drawn : TApartAnswer::Decline;
    info.TouchedRects = areas.value_or(std::vector<QRect>());
    info.TouchedReported = areas.has_value();
}

} // namespace

void RunFrameHook(const TLayerList& layers, const TEffectSettings& effects, TEffectPass& effectPass,
                  THookInfo& info, TEffectTurn turn) {
    info.DrawsApart = true;
    if (info.ApartOffer != TApartOffer::None) {
        AnswerApartOffer(layers, effects, info);
        return;
    }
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
