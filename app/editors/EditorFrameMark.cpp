// The editor frame's part of the moving mark: a preset given to a layer becomes its key frames on
// the selected video, as one step of the history.
#include "editors/EditorFrame.h"
#include "editors/EditorLayerList.h"
#include "layers/MovingMarkLayer.h"
#include "platform/UserPrompts.h"

bool TEditorFrame::ApplyMarkPreset(TLayer& layer, const TMovingMarkPreset& preset) {
    StopPlayback();
    const QSize frameSize(frameBitmap_.Width(), frameBitmap_.Height());
    const TMarkPlanResult result = SetMarkPreset(layer, preset, state_.VideoDuration, frameSize);
    if (result != TMarkPlanResult::Planned) {
        Prompts().ShowMessage(this, MarkPlanMessage(result), QStringLiteral("Tips"),
                              TPromptIcon::Information);
        return false;
    }
    RecordStep(QStringLiteral("Moving mark"));
    layer_list->viewport()->update();
    TimeLinePaint();
    RenderPreview();
    return true;
}

void TEditorFrame::ReplanMark(TLayer& layer) {
    if (layer.MovingMark.On) {
        PlanLayerMark(layer, state_.VideoDuration, QSize(frameBitmap_.Width(), frameBitmap_.Height()));
    }
}
