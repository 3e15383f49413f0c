/*
 * Holds the output dialog's drop-down contents per format. FormatRow's table lists each format's
 * item text, encoder lists, starting norm and optional extension. ChangeFormat loads one row into
 * the choices and keeps the video bit rate where it can. TargetExtension and IsModernFormat read
 * the same table by position, and EveryItemOf runs ChangeFormat over all rows to collect every
 * item a drop-down can show.
 */
#include "output/OutputChoices.h"

#include <algorithm>

namespace {

struct TFormatRow {
    const char* item;
    QStringList videoEncoders;
    QStringList audioEncoders;
    // The Norm index ChangeFormat starts with. VCD and DVD list only PAL and NTSC, so their 1 is
    // NTSC. The other formats list Auto, PAL, NTSC, so MPG's 2 is NTSC and 0 is Auto.
    int normIndex;
    // Only rows that set this are matched by TargetExtension on their full item text.
    const char* extension = nullptr; // the files' extension when it is not the item's first word
};

const TFormatRow& FormatRow(int index) {
    // A row's position is its format index, as used by ChangeFormat, IsModernFormat and the of…
    // constants.
    static const TFormatRow rows[kOutputFormatCount] = {
        {"AVI  (*.avi) Audio Video Interleaved",
         {"Auto", "DivX", "XviD", "MPEG4", "H264"},
         {"Auto", "MP3"},
         0},
        {"MPG (*.mpg) Moving Pictures Experts Group", {"Auto", "MPEG1VIDEO", "MPEG2VIDEO"}, {"Auto"}, 2},
        {"MP4  (*.mp4) Optimized for portable device",
         {"Auto", "MPEG4", "H264"},
         {"Auto", "AAC", "AC3", "MP3"},
         0},
        {"WMV  (*.wmv) Windows media video", {"Auto", "WMV1", "WMV2", "WMV3"}, {"Auto", "WMAV1", "WMAV2"}, 0},
        {"MKV  (*.mkv) Matroska video", {"Auto", "H264", "AVC1"}, {"Auto", "AAC", "AC3"}, 0},
        {"MOV  (*.mov) Apple QuickTime format", {"Auto", "MPEG4", "H264"}, {"Auto", "AAC", "AC3", "MP3"}, 0},
        {"RM   (*.rm) RealMedia", {"Auto", "RV10", "RV20"}, {"Auto"}, 0},
        {"3GP  (*.3gp) 3GPP file format", {"Auto", "H263"}, {"Auto"}, 0},
        {"FLV  (*.flv) Flash Video", {"Auto", "FLV"}, {"Auto", "AAC", "MP3"}, 0},
        {"SWF  (*.swf) ShockWave Flash", {"Auto", "FLV"}, {"Auto", "MP3"}, 0},
        {"VCD  (*.mpg) Video compact disc", {"Auto"}, {"Auto"}, 1},
        {"DVD  (*.vob) Video object", {"Auto"}, {"Auto"}, 1},
        {"WEBM (*.webm) WebM (VP9 + Opus) for the web", {"Auto"}, {"Auto"}, 0, ".webm"},
        {"HEVC (*.mp4) MP4 HEVC (H.265), small files", {"Auto"}, {"Auto"}, 0, ".mp4"},
        {"AV1  (*.mp4) MP4 AV1, the smallest files", {"Auto"}, {"Auto"}, 0, ".mp4"},
        {"WEBM-AV1 (*.webm) WebM AV1 for the web", {"Auto"}, {"Auto"}, 0, ".webm"},
    };
    // There is no range check; callers pass 0 to kOutputFormatCount − 1.
    return rows[index];
}

QStringList DesignTimeFrameRates() {
    return {"Keep Original", "10", "12", "15", "23.97", "25", "29.97", "30"};
}

QStringList DesignTimeFrameSizes() {
    return {"Keep Original", "128x96",   "160x120",   "176x144",  "320x200",   "320x240",   "352x288",
            "640x350",       "640x480",  "704x576",   "720x480",  "720x576",   "800x600",   "852x480",
            "1024x768",      "1280x720", "1280x1024", "1366x768", "1600x1024", "1600x1200", "1920x1080"};
}

QStringList DesignTimeVideoBitrates() {
    return {"Keep Original", "64",    "128",   "256",   "384",   "512",   "640",   "768",   "900",
            "1200",          "1500",  "2000",  "2500",  "3000",  "4000",  "6000",  "8000",  "10000",
            "12000",         "15000", "20000", "25000", "30000", "35000", "40000", "45000", "50000"};
}

// Formats whose encoder list offers x264, which encodes at a quality as well as at a bit rate.
bool OffersX264(int formatIndex) {
    return formatIndex == ofAvi || formatIndex == ofMp4 || formatIndex == ofMkv || formatIndex == ofMov;
}

// The "Bit Rate(Quality):" items of a format: the bit rates, and the qualities where its encoder
// has one; the formats of today's players start at "Same as source".
QStringList VideoBitratesOf(int formatIndex) {
    QStringList items = DesignTimeVideoBitrates();
    // Modern formats list their qualities first, then the bit rates without "Keep Original". The
    // x264 formats list the bit rates, then the qualities.
    if (IsModernFormat(formatIndex)) {
        items.removeFirst(); // "Keep Original": the source's quality is "Same as source"
        return QualityItems() + items;
    }
    return OffersX264(formatIndex) ? items + QualityItems() : items;
}

QStringList FormatItems() {
    QStringList items;
    for (int i = 0; i < kOutputFormatCount; ++i) {
        items << FormatRow(i).item;
    }
    return items;
}

} // namespace

// Only the items and the folder are set; every Index keeps its default.
TOutputChoices DesignTimeChoices(const QString& outputFolder) {
    TOutputChoices c;
    c.Format.Items = FormatItems();
    c.FrameSize.Items = DesignTimeFrameSizes();
    c.VideoBitrate.Items = DesignTimeVideoBitrates();
    c.VideoEncoder.Items = {"Auto", "DivX", "XviD", "H264", "MPEG4"};
    c.FrameRate.Items = DesignTimeFrameRates();
    c.AspectRatio.Items = {"Auto", "4:3", "16:9", "37:20", "47:20"};
    c.Norm.Items = {"Auto", "PAL", "NTSC"};
    c.AudioChannels.Items = {"Keep Original", "Mono", "Stereo", "5.1 Channel Surround"};
    c.AudioBitrate.Items = {"Keep Original", "16",  "32",  "64",  "80",  "96",  "128",
                            "160",           "192", "256", "320", "360", "400", "480"};
    c.AudioEncoder.Items = {"Auto", "AAC", "AC3", "FLAC", "MP3"};
    c.SampleRate.Items = {"Keep Original", "8000", "11025", "22050", "44100", "48000"};
    c.Volume.Items = {"Keep Original", "255", "225", "200", "180", "150", "100", "50", "0"};
    c.OutputFolder = outputFolder;
    return c;
}

// Starts from the design-time items and appends, in first-seen order and without duplicates, each
// item any format's ChangeFormat puts in that drop-down.
QStringList EveryItemOf(TDropDown TOutputChoices::*choice) {
    TOutputChoices choices = DesignTimeChoices();
    QStringList items = (choices.*choice).Items;
    for (int format = 0; format < kOutputFormatCount; ++format) {
        ChangeFormat(choices, format);
        for (const QString& item : std::as_const((choices.*choice).Items)) {
            if (!items.contains(item)) {
                items << item;
            }
        }
    }
    return items;
}

void ChangeFormat(TOutputChoices& choices, int formatIndex) {
    // Out-of-range indices leave the choices unchanged.
    if (formatIndex < 0 || formatIndex >= kOutputFormatCount) {
        return;
    }
    const TFormatRow& row = FormatRow(formatIndex);
    choices.Format.Index = formatIndex;
    // Both encoder drop-downs are replaced by the row's lists and reset to their first item,
    // "Auto".
    choices.VideoEncoder = {row.videoEncoders, 0};
    choices.AudioEncoder = {row.audioEncoders, 0};
    // The chosen rate or quality stays when the new format offers it too.
    const QString chosenRate = choices.VideoBitrate.Text();
    choices.VideoBitrate.Items = VideoBitratesOf(formatIndex);
    // indexOf gives -1 for a missing item, which becomes 0. Going from AVI to MP4, "2000" stays
    // chosen. A quality chosen on AVI falls back to "Keep Original" on MPG, whose list has no
    // qualities.
    choices.VideoBitrate.Index =
        std::max(0, static_cast<int>(choices.VideoBitrate.Items.indexOf(chosenRate)));
    // The disc formats take their frame rate and size from the target, so both offer only "Auto".
    if (formatIndex == ofVcd || formatIndex == ofDvd) {
        choices.Norm = {{"PAL", "NTSC"}, row.normIndex};
        choices.FrameRate = {{"Auto"}, 0};
        choices.FrameSize = {{"Auto"}, 0};
    } else if (formatIndex == of3gp) {
        choices.Norm = {{"Auto", "PAL", "NTSC"}, row.normIndex};
        choices.FrameRate = {DesignTimeFrameRates(), 0};
        // 3GP offers only its named sizes, and index 1 starts it at 176x144.
        choices.FrameSize = {{"128x96 - sqcif", "176x144 - qcif", "352x288 - cif", "704x576 - 4cif"}, 1};
    } else {
        choices.Norm = {{"Auto", "PAL", "NTSC"}, row.normIndex};
        choices.FrameRate = {DesignTimeFrameRates(), 0};
        choices.FrameSize = {DesignTimeFrameSizes(), 0};
    }
}

QString TargetExtension(const QString& formatItem) {
    for (int i = 0; i < kOutputFormatCount; ++i) {
        if (FormatRow(i).extension != nullptr && formatItem == QLatin1String(FormatRow(i).item)) {
            return FormatRow(i).extension;
        }
    }
    // Otherwise the first word, lower-cased: "AVI  (*.avi) …" gives ".avi". "DVD  (*.vob) …" gives
    // ".dvd", the disc extension the format steps look for. Leading blanks are skipped.
    return "." + formatItem.section(' ', 0, 0, QString::SectionSkipEmpty).toLower();
}

bool IsModernFormat(int formatIndex) {
    // True from the ofWebm row through the last row of the table.
    return formatIndex >= ofWebm && formatIndex < kOutputFormatCount;
}

bool QualityChosen(const TOutputChoices& choices) {
    return QualityItems().contains(choices.VideoBitrate.Text());
}
