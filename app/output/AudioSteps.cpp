// The audio steps of the option builder: channels, encoder, stream copy, sample rate, volume and
// bit rate.
#include <algorithm>
#include <cmath>

#include "output/OptionSteps.h"

namespace {

// The audio encoder for surround sound: the drop-down's choice ("Auto": the muxer's default),
// reduced to "ac3" or "aac" when it is one of those.
QString SurroundEncoder(const TOptionWork& w) {
    const QString chosen = w.choices.AudioEncoder.Text();
    const QString encoder = (chosen == "Auto" ? w.defA : chosen).toLower();
    if (encoder.contains("ac3")) {
        return "ac3";
    }
    if (encoder.contains("aac")) {
        return "aac";
    }
    return encoder;
}

bool CarriesSurround(const QString& encoder) {
    return encoder == "ac3" || encoder == "aac";
}

// The source's own audio bit rate text (kbit/s), kept as written ("125.588") while its whole
// number of kbit/s lies within 64–256; outside that range the nearest limit, and "128" when the
// text is no number at all.
QString KeptAudioKbitsText(const QString& sourceText) {
    bool ok = false;
    const QString text = sourceText.trimmed();
    const double kbits = text.toDouble(&ok);
    if (!ok || !std::isfinite(kbits)) {
        return "128";
    }
    const double whole = std::trunc(kbits);
    if (whole > 256) {
        return "256";
    }
    if (whole < 64) {
        return "64";
    }
    return text;
}

} // namespace

void ChooseChannels(TOptionWork& w) {
    const int index = w.choices.AudioChannels.Index;
    QString surround;
    if (index == 3 || (index == 0 && w.source.AudioChannels > 2)) {
        surround = SurroundEncoder(w);
        w.channels = CarriesSurround(surround) ? "6" : "2";
    } else if (index == 0) {
        if (w.source.AudioChannels > 0) {
            w.channels = QString::number(w.source.AudioChannels);
        }
    } else {
        w.channels = QString::number(index); // "Mono" 1, "Stereo" 2
    }
    if (w.channels == "6") {
        w.acodec = surround;
    }
}

void ChooseAudioEncoder(TOptionWork& w) {
    const QString chosen = w.choices.AudioEncoder.Text();
    if (chosen != "Auto") {
        w.acodec = chosen.toLower();
        w.defA = w.acodec;
    } else if (w.ext == ".mkv") {
        w.acodec = "ac3";
        w.defA = "ac3";
    }
}

// The source's sound is copied as it is when nothing about it is to change and the target holds
// its codec. A source without sound gets the silent track instead, which is always encoded, and a
// volume change needs decoded sound.
void ChooseAudioCopy(TOptionWork& w) {
    const TOutputChoices& c = w.choices;
    const bool keepVolume = c.Volume.Index == 0 || c.Volume.Text() == "0";
    if (c.AudioBitrate.Index != 0 || c.AudioChannels.Index != 0 || c.SampleRate.Index != 0 || !keepVolume ||
        w.source.AudioChannels <= 0) {
        return;
    }
    const QString codec = CodecWord(w.source.AudioCodec);
    if (codec == "ac3" && w.acodec.isEmpty() && w.ext == ".mp4") {
        w.defA = "ac3";
    }
    // An unknown default (empty) matches nothing.
    const bool sameEncoder =
        !w.defA.isEmpty() &&
        (codec == w.defA || w.DefaultEncoder("aaa." + codec, TMediaKind::Audio) == w.defA);
    if (sameEncoder) {
        w.acodec = "copy";
    }
    if (w.sourceExt == w.ext && c.AudioEncoder.Text() == "Auto") {
        w.acodec = "copy";
    }
}

void ChooseSampleRate(TOptionWork& w) {
    if (w.choices.SampleRate.Index != 0) {
        w.rate = w.choices.SampleRate.Text();
    }
}

void AddVolume(TOptionWork& w) {
    const TDropDown& volume = w.choices.Volume;
    if (volume.Text() == "0") {
        w.Add("-an");
    } else if (volume.Index != 0) {
        w.Add("-vol " + volume.Text());
    }
}

void AddAudioBitrate(TOptionWork& w) {
    const bool keep = w.choices.AudioBitrate.Index == 0;
    const int chosen = IntegerOr(w.choices.AudioBitrate.Text(), 128);
    QString kbits;
    if (w.ext == ".mpg") {
        kbits = QString::number(keep ? 128 : std::clamp(chosen, 128, 192));
    } else if (w.ext == ".mkv") {
        kbits = QString::number(keep ? 256 : std::clamp(chosen, 128, 256));
    } else if (w.ext == ".3gp" || w.ext == ".vcd" || w.ext == ".dvd") {
        return;
    } else {
        kbits = keep ? KeptAudioKbitsText(w.source.AudioBitrateText)
                     : QString::number(std::clamp(chosen, 64, 256));
    }
    w.Add("-b:a " + kbits + "k");
}
