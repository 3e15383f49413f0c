// The choices of the output dialog as plain data: the sixteen output formats, the items of every
// settings drop-down with the selected index, the check boxes and the destination. The dialog
// mirrors this record in its controls; the option builder reads it. Main thread.
#pragma once

#include <QString>
#include <QStringList>

// Indices of the formats in the format drop-down.
enum TOutputFormatIndex : int {
    ofAvi = 0,
    ofMpg = 1,
    ofMp4 = 2,
    ofWmv = 3,
    ofMkv = 4,
    ofMov = 5,
    ofRm = 6,
    of3gp = 7,
    ofFlv = 8,
    ofSwf = 9,
    ofVcd = 10,
    ofDvd = 11,
    // The formats of today's players, each encoded at a chosen quality rather than a bit rate.
    ofWebm = 12,    // VP9 + Opus in WebM
    ofHevc = 13,    // HEVC (H.265) + AAC in MP4
    ofAv1 = 14,     // AV1 + AAC in MP4
    ofWebmAv1 = 15, // AV1 + Opus in WebM
};
inline constexpr int kOutputFormatCount = 16;

// The "Bit Rate(Quality):" items that ask for a quality instead of a bit rate, best first after
// "Same as source" (as large a file as the source's).
inline const QStringList& QualityItems() {
    static const QStringList items = {"Same as source", "High", "Medium", "Small"};
    return items;
}

// One drop-down: its items and the selected one (index 0 is the first item).
struct TDropDown {
    QStringList Items;
    int Index = 0;

    // The selected item's text; empty when the index is outside the list.
    QString Text() const { return Index >= 0 && Index < Items.size() ? Items[Index] : QString(); }
};

struct TOutputChoices {
    TDropDown Format;        // ComboBox_format, "Output Format :"
    TDropDown FrameSize;     // cboFrameSize, "Resolution:"
    TDropDown VideoBitrate;  // VideoBitrate, "Bit Rate(Quality):" (kbit/s, or a quality item)
    TDropDown VideoEncoder;  // Video_Encoder
    TDropDown FrameRate;     // grpFrameRate
    TDropDown AspectRatio;   // grpAspectRatio
    TDropDown Norm;          // Norm
    TDropDown AudioChannels; // grpAudioChannels
    TDropDown AudioBitrate;  // AudioBitrate, "Bit Rate(Kbps):"
    TDropDown AudioEncoder;  // Audio_Encoder
    TDropDown SampleRate;    // Audio_SampleRate
    TDropDown Volume;        // AudioVolume
    bool Vbr = false;        // VBR_CHECK: fixed quality instead of a bit rate
    bool Subtitles = true;   // text_check, "Subtitle (if have subtitle)"
    bool ToNewFolder = true; // RadioButton2 "To New Folder" (else RadioButton1 "Original Folder(s)")
    QString OutputFolder;    // Edit1, the folder box
};

// The dialog as built: every drop-down with its design-time items at index 0, the check boxes and
// radio buttons as at start, `outputFolder` in the folder box.
TOutputChoices DesignTimeChoices(const QString& outputFolder = {});

// Every item drop-down `choice` can hold, whatever the format: its design-time items and those of
// each format, each once, in the order first met.
QStringList EveryItemOf(TDropDown TOutputChoices::*choice);

// A change of the output format: selects `formatIndex` and replaces the format-dependent lists
// (encoders, norm, frame rates, frame sizes), each at its first item except the 3GP frame sizes.
void ChangeFormat(TOutputChoices& choices, int formatIndex);

// The target extension of a format item: "." and its first word in lower case (".avi", ".vcd");
// for the formats of today's players the extension of their files (".webm", ".mp4").
QString TargetExtension(const QString& formatItem);

// True for the formats of today's players (WebM, HEVC, AV1): quality first, no VBR switch.
bool IsModernFormat(int formatIndex);
// True when the selected "Bit Rate(Quality):" item is a quality rather than a bit rate.
bool QualityChosen(const TOutputChoices& choices);
