/*
 * Helpers shared by the option steps, plus the builder's entry points. BuildOutputOptions fills
 * one TOptionWork and runs the steps on it in a fixed order. Later steps read and override what
 * earlier ones set, then the option text and hook switch are copied into the result.
 */
#include "output/OptionBuilder.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>

#include "output/OptionSteps.h"
#include "output/OutputNaming.h"

QString TOptionWork::DefaultEncoder(const QString& fileName, TMediaKind kind) const {
    // When no callback was supplied, this returns an empty name, which ChooseAudioCopy treats as
    // matching nothing.
    return capabilities.DefaultEncoderFor ? capabilities.DefaultEncoderFor(fileName, kind) : QString();
}

int IntegerOr(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

double RateValue(const QString& text) {
    bool ok = false;
    bool denominatorOk = true;
    double denominator = 1;
    // "30000/1001" gives 29.97 and "25" is divided by 1. Non-numbers give 0, and so does "1/0",
    // because its infinite value is rejected.
    if (text.count('/') > 0) { // "30000/1001"
        denominator = text.section('/', 1).trimmed().toDouble(&denominatorOk);
    }
    const double value = text.section('/', 0, 0).trimmed().toDouble(&ok) / denominator;
    return ok && denominatorOk && std::isfinite(value) ? value : 0;
}

QString CodecWord(const QString& codec) {
    return codec.section('(', 0, 0).trimmed();
}

bool FrameSizeChosen(const TOutputChoices& choices) {
    const QString size = choices.FrameSize.Text().section(' ', 0, 0);
    // "176x144 - qcif" is cut to "176x144" and both sides are positive. "Keep Original" is cut to
    // "Keep", which gives 0 and so false.
    return IntegerOr(size.section('x', 0, 0), 0) > 0 && IntegerOr(size.section('x', 1, 1), 0) > 0;
}

TInputOptions BuildInputOptions(const TList_item& source) {
    TInputOptions input;
    input.FileName = source.FileName;
    if (!source.FormatName.isEmpty()) {
        input.OptionText += " -f " + source.FormatName;
    }
    return input;
}

bool NeedsVideoHook(const TLayerList& layers, const TEffectSettings& effects) {
    const bool anyVisible =
        std::any_of(layers.begin(), layers.end(), [](const TLayerPtr& layer) { return layer->Visible; });
    return anyVisible || AnyEffectOn(effects);
}

TOutputOptions BuildOutputOptions(TOutputChoices& choices, const TList_item& source, bool videoHook,
                                  const TEncoderCapabilities& capabilities) {
    TOptionWork w{choices, source, capabilities};
    w.ext = TargetExtension(choices.Format.Text());
    const QString suffix = QFileInfo(source.FileName).suffix();
    w.sourceExt = suffix.isEmpty() ? QString() : "." + suffix.toLower();
    w.defV = w.DefaultEncoder(w.ext, TMediaKind::Video);
    w.defA = w.DefaultEncoder(w.ext, TMediaKind::Audio);

    // Order matters. The audio encoder and copy steps may override the surround codec and need
    // defA. ApplyFormatRules runs after both copy steps, so its format rules, such as MKV's
    // libx264, have the last word.
    ChooseChannels(w);
    ChooseAudioEncoder(w);
    ChooseAudioCopy(w);
    ChooseSampleRate(w);
    AddVolume(w);
    ChooseFrameSize(w);
    ChooseFrameRate(w);
    ChooseAspect(w);
    AddVideoBitrate(w);
    AddAudioBitrate(w);
    ChooseVideoEncoder(w);
    ChooseVideoCopy(w, videoHook);
    ApplyFormatRules(w);
    ApplyModernFormatRules(w);
    AddCodecOptions(w);
    AddVideoQuality(w);
    ApplyDiscNaming(w);
    AddPadForSize(w);
    AddAspectAndScale(w);

    TOutputOptions output;
    // Runs after ApplyDiscNaming, and it is here that the folder text in `choices` may gain its
    // trailing separator.
    output.FileName = RunOutputNames(choices, {source.FileName}, TExistingOutputs::PassOver).front();
    AddFilters(w);
    // Only added after the filters and only for libx264 on more than one processor.
    if (w.vcodec == "libx264" && capabilities.ProcessorCount > 1) {
        w.Add("-threads " + QString::number(capabilities.ProcessorCount));
    }
    if (!choices.Subtitles) {
        w.Add("-sn");
    }
    output.OptionText = w.options;
    output.VideoInputHook = videoHook;
    output.VideoHookBitsPixel = 32;
    return output;
}
