// The steps of BuildOutputOptions over their shared working values. Internal to app/output; each
// step reads and sets the values named in its comment and appends options in the order the
// converter is given them.
#pragma once

#include <QString>
#include <QStringList>

#include "core/ListItem.h"
#include "output/OptionBuilder.h"
#include "output/OutputChoices.h"

struct TOptionWork {
    const TOutputChoices& choices;
    const TList_item& source;
    const TEncoderCapabilities& capabilities;

    QString ext{};       // target extension, ".avi"; for discs finally "_ntsc_dvd.mpg"
    QString sourceExt{}; // the source's lower-cased extension with its dot, or empty
    QString defV{};      // encoder the muxer uses by default (or the chosen one)
    QString defA{};
    QString vcodec{}; // chosen encoder, "copy", or empty for the library's default
    QString acodec{};
    QString channels{}; // -ac
    QString rate{};     // -ar
    QString fps{};      // -r
    QString aspect{};   // -aspect
    QString size{};     // "640x480", empty = keep
    int width = 0;      // target size; 0 × 0 = none
    int height = 0;
    QStringList filters{}; // -vf chain, in order
    QString options{};     // the option text, each option after one blank

    void Add(const QString& option) { options += ' ' + option; }
    QString DefaultEncoder(const QString& fileName, TMediaKind kind) const;
};

// Shared by the steps.
int IntegerOr(const QString& text, int fallback);
// A frame rate text ("25", "29.97", "30000/1001") as a number; 0 when it is not one (an
// unmeasured rate).
double RateValue(const QString& text);
// A codec description cut before its first "(" and trimmed: "aac (LC)" → "aac".
QString CodecWord(const QString& codec);
// True when the frame-size drop-down holds a size ("640x480", "176x144 - qcif").
bool FrameSizeChosen(const TOutputChoices& choices);

// Audio (AudioSteps.cpp).
void ChooseChannels(TOptionWork& w);     // channels; acodec for 5.1
void ChooseAudioEncoder(TOptionWork& w); // acodec, defA
void ChooseAudioCopy(TOptionWork& w);    // acodec = "copy"
void ChooseSampleRate(TOptionWork& w);   // rate
void AddVolume(TOptionWork& w);          // -an or -vol
void AddAudioBitrate(TOptionWork& w);    // -b:a

// Video (VideoSteps.cpp).
void ChooseFrameSize(TOptionWork& w);              // size, width, height
void ChooseFrameRate(TOptionWork& w);              // fps
void ChooseAspect(TOptionWork& w);                 // aspect
void AddVideoBitrate(TOptionWork& w);              // -qscale or -b:v
void ChooseVideoEncoder(TOptionWork& w);           // vcodec, defV
void ChooseVideoCopy(TOptionWork& w, bool hooked); // vcodec = "copy"

// Per format (FormatSteps.cpp).
void ApplyFormatRules(TOptionWork& w); // rate, acodec, vcodec, channels, size; -b:a, -target, -aspect
void AddCodecOptions(TOptionWork& w);  // -ac -ar -r -c:a -astrict -c:v
void ApplyDiscNaming(TOptionWork& w);  // ext

// Quality and the formats of today's players (QualitySteps.cpp).
// Called where the bit rate is chosen: true when a quality replaces the bit rate (its rate factor
// follows later, or an older encoder's -qscale is added now).
bool QualityStepTakesOver(TOptionWork& w);
void ApplyModernFormatRules(TOptionWork& w); // vcodec, acodec; filters (even sides)
void AddVideoQuality(TOptionWork& w);        // the encoder's speed, -pix_fmt, -crf

// Resizing (ResizeSteps.cpp).
void AddPadForSize(TOptionWork& w);     // aspect, filters (pad), size
void AddAspectAndScale(TOptionWork& w); // -aspect, filters (scale)
void AddFilters(TOptionWork& w);        // -vf
