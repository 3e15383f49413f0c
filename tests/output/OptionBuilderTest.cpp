/*
 * Checks how the option builder turns the conversion dialog's choices and a source record into the
 * engine's option text, output name and size estimate, with no media engine running. Each case
 * starts from the same AVI record and the dialog after a format change, edits both, then builds
 * the options. Fixed capabilities stand in for the running machine: a processor count, whether
 * libfaac is present, and a table of each extension's default encoders. Further tests cover the
 * format lists, input options, number text in any locale, output naming, the size estimate and the
 * rate-factor model.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "output/FloatText.h"
#include "output/OptionBuilder.h"
#include "output/OutputNaming.h"
#include "output/QualityModel.h"
#include "output/SizeEstimate.h"

namespace {

// What Debian's FFmpeg 5.1 answers for the extensions these tests use (see the media engine).
QString DebianDefaultEncoder(const QString& fileName, TMediaKind kind) {
    // Each extension maps to its default video and audio encoder. An empty name means the
    // container has no default for that kind, such as no sound for "3gp" or no pictures for "mp3".
    static const std::map<QString, std::pair<QString, QString>> byExtension = {
        {"avi", {"mpeg4", "libmp3lame"}},
        {"mpg", {"mpeg1video", "mp2"}},
        {"mp4", {"libx264", "aac"}},
        {"wmv", {"msmpeg4", "wmav2"}},
        {"mkv", {"libx264", "libvorbis"}},
        {"mov", {"libx264", "aac"}},
        {"rm", {"rv10", "ac3"}},
        {"3gp", {"h263", ""}},
        {"flv", {"flv", "libmp3lame"}},
        {"swf", {"flv", "libmp3lame"}},
        {"dvd", {"mpeg2video", "mp2"}},
        {"mp3", {"", "libmp3lame"}},
        {"aac", {"", "aac"}},
        {"ac3", {"", "ac3"}},
        {"h264", {"libx264", ""}},
    };
    // section('.', -1) takes the text after the last dot, so "clip.tar.mp4" looks up "mp4". An
    // extension missing from the table yields an empty encoder name.
    const auto found = byExtension.find(fileName.section('.', -1).toLower());
    if (found == byExtension.end()) {
        return {};
    }
    return kind == TMediaKind::Video ? found->second.first : found->second.second;
}

// The fields are, in order: the processor count, whether libfaac is present, and the
// default-encoder lookup. The defaults of two processors and no libfaac give the "-threads 2" seen
// in the cases.
TEncoderCapabilities Capabilities(int processors = 2, bool libfaac = false) {
    return {processors, libfaac, DebianDefaultEncoder};
}

// An AVI with MPEG-4 video and MP3 sound, 640 × 480 at 25 fps.
TList_item AviSource() {
    TList_item source;
    source.FileName = "/videos/clip.avi";
    source.VideoCodec = "mpeg4";
    source.AudioCodec = "mp3";
    source.AudioChannels = 2;
    source.FrameRateText = "25";
    source.VideoBitrateText = "800";
    source.AudioBitrateText = "128";
    source.Width = 640;
    source.Height = 480;
    return source;
}

// Only the name, codecs and video bit rate change, so the record keeps the AVI record's 640 × 480
// at 25 fps, stereo, 128 kbit/s sound.
TList_item H264Source(const QString& kbits) {
    TList_item source = AviSource();
    source.FileName = "/videos/clip.mp4";
    source.VideoCodec = "h264";
    source.AudioCodec = "aac";
    source.VideoBitrateText = kbits;
    return source;
}

// The dialog after choosing `format` (none: the design-time lists before the first change).
TOutputChoices Choices(int format = -1) {
    // "/out" never needs to exist here, because the naming tests that touch disk set their own
    // folder.
    TOutputChoices choices = DesignTimeChoices("/out");
    if (format >= 0) {
        ChangeFormat(choices, format);
    }
    return choices;
}

// indexOf gives -1 for an item not in the list. The assertion then fails naming that item, but it
// leaves only this helper, and the case goes on with index -1.
void Select(TDropDown& dropDown, const QString& item) {
    dropDown.Index = static_cast<int>(dropDown.Items.indexOf(item));
    ASSERT_GE(dropDown.Index, 0) << item.toStdString();
}

// Any mix of the three checks can be set: an empty expected skips the exact comparison. hook says
// whether a layer is drawn over the video; capabilities default to two processors without libfaac.
struct OptionCase {
    const char* name;
    int format;
    std::function<void(TOutputChoices&, TList_item&)> change;
    QString expected;          // the whole option text, when given
    QStringList contains = {}; // options that must appear
    QStringList absent = {};   // options that must not
    bool hook = false;
    TEncoderCapabilities capabilities = Capabilities();
};

// Tests the format's defaults against the untouched AVI record.
const auto kNoChange = [](TOutputChoices&, TList_item&) {};

// A source measured at `rate` frames per second.
std::function<void(TOutputChoices&, TList_item&)> Rate(const QString& rate) {
    return [rate](TOutputChoices&, TList_item& source) { source.FrameRateText = rate; };
}

// A source whose own video bit rate is far too low to copy: 5 kbit/s.
std::function<void(TOutputChoices&, TList_item&)>
Starved(std::function<void(TOutputChoices&, TList_item&)> change = kNoChange) {
    // The 5 kbit/s is set before the case's own change runs, so a change can still choose a bit
    // rate or codec on top of the starved source. A change that replaced the whole record would
    // undo it.
    return [change](TOutputChoices& choices, TList_item& source) {
        source.VideoBitrateText = "5";
        change(choices, source);
    };
}

// The exact-text cases also fix the order of the options: bit rates, channels, rate, codecs, then
// aspect and filter. The first two cases differ only in the hook: a drawn layer removes "-c:v
// copy" but keeps the sound copied.
const OptionCase kOptionCases[] = {
    {"AVI keeping everything copies both streams", -1, kNoChange,
     " -b:v 800k -b:a 128k -ac 2 -r 25 -c:a copy -c:v copy"},
    {"a visible layer re-encodes the video",
     -1,
     kNoChange,
     " -b:v 800k -b:a 128k -ac 2 -r 25 -c:a copy",
     {},
     {},
     true},
    {"60 fps source to MP4 keeps its rate, and the least bit rate for it", ofMp4,
     [](auto&, auto& s) { s.FrameRateText = "60"; },
     " -b:v 461k -b:a 128k -ac 2 -r 60 -c:a aac -astrict experimental"},
    // "Keep Original" frame rate, format by format: every picture of a source up to 60 fps is kept
    // where the format's codec takes the rate.
    {"30 fps source to AVI", ofAvi, Rate("30"), {}, {"-r 30"}},
    {"30 fps source to MPG", ofMpg, Rate("30"), {}, {"-r 30000/1001"}},
    {"30 fps source to MP4", ofMp4, Rate("30"), {}, {"-r 30"}},
    {"50 fps source to WMV", ofWmv, Rate("50"), {}, {"-r 50"}},
    {"59.94 fps source to MKV", ofMkv, Rate("59.94"), {}, {"-r 59.94"}},
    {"29.97 fps source to MOV", ofMov, Rate("29.97"), {}, {"-r 29.97"}},
    {"29.97 fps source to RM takes the next whole rate", ofRm, Rate("29.97"), {}, {"-r 30"}, {"-r 29.97"}},
    {"59.94 fps source to RM", ofRm, Rate("59.94"), {}, {"-r 60"}},
    {"10 fps source to RM", ofRm, Rate("10"), {}, {"-r 24"}},
    {"chosen 23.97 to RM", ofRm, [](auto& c, auto&) { Select(c.FrameRate, "23.97"); }, {}, {"-r 24"}},
    {"50 fps source to RM", ofRm, Rate("50"), {}, {"-r 50"}},
    {"60 fps source to 3GP", of3gp, Rate("60"), {}, {"-r 60"}},
    {"50 fps source to FLV", ofFlv, Rate("50"), {}, {"-r 50"}},
    {"30 fps source to SWF", ofSwf, Rate("30"), {}, {"-r 30"}},
    {"60 fps source to VCD", ofVcd, Rate("60"), {}, {"-target ntsc-vcd"}, {"-r "}},
    {"60 fps source to DVD", ofDvd, Rate("60"), {}, {"-target ntsc-dvd"}, {"-r "}},
    {"120 fps source to MP4 keeps every second picture", ofMp4, Rate("120"), {}, {"-r 60"}},
    {"119.88 fps source to MP4", ofMp4, Rate("119.88"), {}, {"-r 59.94"}},
    {"100 fps source to AVI", ofAvi, Rate("100"), {}, {"-r 50"}},
    {"240 fps source to MP4", ofMp4, Rate("240"), {}, {"-r 60"}},
    {"60.5 fps source to MP4", ofMp4, Rate("60.5"), {}, {"-r 30.25"}},
    {"12 fps source to MP4 is kept", ofMp4, Rate("12"), {}, {"-r 12"}},
    {"60 fps source to MPG", ofMpg, [](auto&, auto& s) { s.FrameRateText = "60"; }, {}, {"-r 30000/1001"}},
    {"25 fps source to MP4", ofMp4, kNoChange, {}, {"-r 25"}},
    {"25 fps source to MPG", ofMpg, kNoChange, {}, {"-r 25", "-b:a 128k"}},
    {"10 fps source to MP4", ofMp4, [](auto&, auto& s) { s.FrameRateText = "10"; }, {}, {"-r 23.976"}},
    {"10 fps source to MPG", ofMpg, [](auto&, auto& s) { s.FrameRateText = "10"; }, {}, {"-r 24000/1001"}},
    {"unmeasured frame rate to MP4",
     ofMp4,
     [](auto&, auto& s) { s.FrameRateText = "N/A"; },
     {},
     {"-r 23.976"}},
    {"chosen rate above the MPG range",
     ofMpg,
     [](auto& c, auto&) { Select(c.FrameRate, "30"); },
     {},
     {"-r 30000/1001"}},
    {"29.97 fps source to MPG at the standard rate", ofMpg, Rate("29.97"), {}, {"-r 30000/1001"}},
    {"24 fps source to MPG", ofMpg, Rate("24"), {}, {"-r 24"}},
    {"26 fps source to MPG takes the nearest standard rate", ofMpg, Rate("26"), {}, {"-r 25"}},
    {"chosen 23.97 to MPG",
     ofMpg,
     [](auto& c, auto&) { Select(c.FrameRate, "23.97"); },
     {},
     {"-r 24000/1001"}},
    {"H.264 1500 kbit/s to AVI", -1, [](auto&, auto& s) { s = H264Source("1500"); }, {}, {"-b:v 3000k"}},
    {"H.264 to AVI with H264 chosen copies the pictures",
     -1,
     [](auto& c, auto& s) {
         // With H264 chosen for an AVI and an H.264 source, the codec already matches, so the
         // pictures are copied at the source's own 1500k. Without the choice, the AVI's MPEG-4
         // doubles it to 3000k.
         s = H264Source("1500");
         Select(c.VideoEncoder, "H264");
     },
     {},
     {"-b:v 1500k", "-c:v copy"}},
    {"H.264 1500 kbit/s to AVI with H264 chosen and a layer",
     -1,
     [](auto& c, auto& s) {
         // The same choice with a drawn layer must encode. libx264 then gets "-threads 2" from the
         // default two processors, while the bit rate stays the source's 1500k.
         s = H264Source("1500");
         Select(c.VideoEncoder, "H264");
     },
     {},
     {"-b:v 1500k", "-c:v libx264", "-threads 2"},
     {},
     true},
    {"H.264 1500 kbit/s to MP4", ofMp4, [](auto&, auto& s) { s = H264Source("1500"); }, {}, {"-b:v 1500k"}},
    {"RealMedia 400 kbit/s to AVI",
     -1,
     [](auto&, auto& s) {
         // An rv40 source at 400 kbit/s gives four times its rate for the AVI's MPEG-4, 1600k.
         s.FileName = "/videos/clip.rm";
         s.VideoCodec = "rv40";
         s.VideoBitrateText = "400";
     },
     {},
     {"-b:v 1600k"}},
    {"RealMedia 400 kbit/s to MKV",
     ofMkv,
     [](auto&, auto& s) {
         // The same source into MKV's H.264 gets twice, 800k, half the AVI figure. The ".rmvb"
         // extension is still read as RealMedia.
         s.FileName = "/videos/clip.rmvb";
         s.VideoCodec = "rv40";
         s.VideoBitrateText = "400";
     },
     {},
     {"-b:v 800k"}},
    {"non-numeric bit rate to AVI",
     -1,
     [](auto&, auto& s) { s.VideoBitrateText = "N/A"; },
     {},
     {"-b:v 1000k"}},
    {"non-numeric bit rate to MP4",
     ofMp4,
     [](auto&, auto& s) { s.VideoBitrateText = "N/A"; },
     {},
     {"-b:v 500k"}},
    {"non-numeric H.264 bit rate to AVI",
     -1,
     [](auto&, auto& s) { s = H264Source("N/A"); },
     {},
     {"-b:v 2000k"}},
    {"MKV always encodes H.264 with threads", ofMkv, kNoChange,
     " -b:v 400k -b:a 256k -ac 2 -r 25 -c:a ac3 -c:v libx264 -threads 2"},
    {"MKV on one processor has no threads option",
     ofMkv,
     kNoChange,
     {},
     {"-c:v libx264"},
     {"-threads"},
     false,
     Capabilities(1)},
    {"MKV caps a chosen audio bit rate",
     ofMkv,
     [](auto& c, auto&) { Select(c.AudioBitrate, "320"); },
     {},
     {"-b:a 256k"}},
    {"MP4 with MP3 chosen gets AAC",
     ofMp4,
     [](auto& c, auto&) {
         // Picking 192 kbit/s rather than the source's 128 rules out copying, as the case below
         // without it copies. MP4 then swaps the chosen MP3 for AAC.
         Select(c.AudioEncoder, "MP3");
         Select(c.AudioBitrate, "192");
     },
     {},
     {"-b:a 192k", "-c:a aac -astrict experimental"},
     {"libmp3lame"}},
    {"MP4 with MP3 chosen and libfaac present",
     ofMp4,
     [](auto& c, auto&) {
         // With libfaac reported present, the AAC encoder is libfaac, and the experimental flag
         // that the built-in AAC needs is left out.
         Select(c.AudioEncoder, "MP3");
         Select(c.AudioBitrate, "192");
     },
     {},
     {"-c:a libfaac"},
     {"-astrict"},
     false,
     Capabilities(2, true)},
    {"MP4 with MP3 chosen over MP3 sound copies it",
     ofMp4,
     [](auto& c, auto&) { Select(c.AudioEncoder, "MP3"); },
     {},
     {"-c:a copy"}},
    {"MOV with MP3 chosen keeps MP3",
     ofMov,
     [](auto& c, auto&) {
         // MOV takes MP3, so the chosen encoder stays.
         Select(c.AudioEncoder, "MP3");
         Select(c.AudioBitrate, "192");
     },
     {},
     {"-c:a libmp3lame"}},
    {"3GP", of3gp, kNoChange,
     " -b:v 800k -b:a 12.2k -ac 1 -ar 8000 -r 25 -aspect 1.22222222222222"
     " -vf \"pad=640:524:0:22:black,scale=176:144\""},
    {"3GP sqcif resizes too",
     of3gp,
     [](auto& c, auto&) { c.FrameSize.Index = 0; },
     {},
     {"-aspect 1.33333333333333", "-vf \"scale=128:96\""}},
    {"DVD with Norm NTSC", ofDvd, [](auto&, auto& s) { s.AspectRatio = -1; },
     " -b:v 800k -target ntsc-dvd -aspect 1.33333333333333 -ac 2"},
    {"DVD keeps below the disc's peak rate",
     ofDvd,
     [](auto&, auto& s) { s.VideoBitrateText = "12000"; },
     {},
     {"-b:v 9000k"}},
    {"VCD with Norm PAL and the source's aspect", ofVcd,
     [](auto& c, auto& s) {
         // A measured source aspect of 1.5 is passed through as written. Norm index 0 is PAL,
         // since the norm list reads PAL, NTSC.
         s.AspectRatio = 1.5;
         c.Norm.Index = 0;
     },
     " -target pal-vcd -aspect 1.5 -ac 2"},
    {"1280x720 to 640x480 pads top and bottom", -1,
     [](auto& c, auto& s) {
         // 1280 × 720 is wider than 4:3, so the canvas keeps the width and grows to 1280 × 3 / 4 =
         // 960 rows. The picture sits (960 − 720) / 2 = 120 rows down before scaling to 640 × 480.
         s.Width = 1280;
         s.Height = 720;
         Select(c.FrameSize, "640x480");
     },
     " -b:v 800k -b:a 128k -ac 2 -r 25 -c:a copy -aspect 1.33333333333333"
     " -vf \"pad=1280:960:0:120:black,scale=640:480\""},
    {"portrait source to 640x480 pads left and right",
     -1,
     [](auto& c, auto& s) {
         // A portrait 480 × 640 needs a 4:3 canvas 640 × 4 / 3 ≈ 853 wide, taken as the even 852.
         // The picture starts (852 − 480) / 2 = 186 columns in.
         s.Width = 480;
         s.Height = 640;
         Select(c.FrameSize, "640x480");
     },
     {},
     {"-vf \"pad=852:640:186:0:black,scale=640:480\""}},
    {"same-proportion resize needs no bars",
     -1,
     [](auto& c, auto&) { Select(c.FrameSize, "320x240"); },
     {},
     {"-vf \"scale=320:240\""},
     {"pad="}},
    {"volume 0 drops the sound", -1, [](auto& c, auto&) { Select(c.Volume, "0"); }, {}, {"-an", "-c:a copy"}},
    {"volume 150 re-encodes the sound",
     -1,
     [](auto& c, auto&) { Select(c.Volume, "150"); },
     {},
     {"-vol 150"},
     {"-c:a copy"}},
    {"VBR asks for a fixed quality", ofMp4, [](auto& c, auto&) { c.Vbr = true; },
     " -qscale 6 -b:a 128k -ac 2 -r 25 -c:a aac -astrict experimental"},
    {"VCD with VBR keeps the fixed quality under the disc target", ofVcd,
     [](auto& c, auto&) { c.Vbr = true; }, " -qscale 6 -target ntsc-vcd -aspect 1.33333333333333 -ac 2"},
    {"source audio rate with a fraction is kept as written",
     ofMp4,
     [](auto&, auto& s) { s.AudioBitrateText = "125.588"; },
     {},
     {"-b:a 125.588k"}},
    {"source audio rate above 256 whole kbit/s",
     ofMp4,
     [](auto&, auto& s) { s.AudioBitrateText = "256.9"; },
     {},
     {"-b:a 256.9k"}},
    {"source audio rate above the range",
     ofMp4,
     [](auto&, auto& s) { s.AudioBitrateText = "320.5"; },
     {},
     {"-b:a 256k"}},
    {"source audio rate below the range",
     ofMp4,
     [](auto&, auto& s) { s.AudioBitrateText = "63.9"; },
     {},
     {"-b:a 64k"}},
    {"unmeasured source audio rate",
     ofMp4,
     [](auto&, auto& s) { s.AudioBitrateText = "N/A"; },
     {},
     {"-b:a 128k"}},
    {"a chosen video bit rate",
     ofMp4,
     [](auto& c, auto&) { Select(c.VideoBitrate, "2000"); },
     {},
     {"-b:v 2000k"}},
    {"DivX",
     -1,
     [](auto& c, auto&) { Select(c.VideoEncoder, "DivX"); },
     {},
     {"-c:v mpeg4 -tag:v DIVX -vstrict unofficial"},
     {"-c:v copy", "15000/1001"}},
    {"XviD", ofAvi, [](auto& c, auto&) { Select(c.VideoEncoder, "XviD"); }, {}, {"-c:v libxvid"}},
    {"WMV defaults", ofWmv, kNoChange, {}, {"-c:a wmav2 -c:v wmv2"}},
    {"FLV takes a Flash sample rate",
     ofFlv,
     [](auto& c, auto&) { Select(c.SampleRate, "48000"); },
     {},
     {"-ar 44100"}},
    {"5.1 sound to MP4 stays 5.1", ofMp4, [](auto&, auto& s) { s.AudioChannels = 6; }, {}, {"-ac 6"}},
    {"5.1 sound to AVI becomes stereo", -1, [](auto&, auto& s) { s.AudioChannels = 6; }, {}, {"-ac 2"}},
    {"a source without sound never copies the silent track",
     ofMp4,
     [](auto&, auto& s) {
         // Channels -1 with no audio codec marks a source without sound. The H.264 pictures are
         // still copied into MP4, but no "-ac" is written and sound is encoded as AAC rather than
         // copied.
         s = H264Source("900");
         s.AudioChannels = -1;
         s.AudioCodec.clear();
     },
     {},
     {"-c:v copy", "-c:a aac"},
     {"-ac ", "-c:a copy"}},
    // "Keep Original" video bit rate never goes below 0.05 bit per pixel of each frame (half that
    // for H.264), at the output's frame size and rate.
    {"starved source to AVI", ofAvi, Starved(), {}, {"-b:v 384k"}},         // 640 × 480 × 25 × 0.05
    {"starved source to MP4 (H.264)", ofMp4, Starved(), {}, {"-b:v 192k"}}, // half
    {"starved source to MP4 with MPEG4 chosen",
     ofMp4,
     Starved([](auto& c, auto&) { Select(c.VideoEncoder, "MPEG4"); }),
     {},
     {"-b:v 384k"}},
    {"starved H.264 source to AVI",
     ofAvi,
     Starved([](auto&, auto& s) { s.VideoCodec = "h264"; }),
     {},
     {"-b:v 384k"}},
    {"starved RealMedia source to MKV",
     ofMkv,
     Starved([](auto&, auto& s) { s.FileName = "/videos/clip.rm"; }),
     {},
     {"-b:v 192k"}},
    {"starved source resized to 1280x720 to AVI",
     ofAvi,
     Starved([](auto& c, auto&) { Select(c.FrameSize, "1280x720"); }),
     {},
     {"-b:v 1152k"}},
    {"starved 60 fps source to 3GP at 176x144", of3gp, Starved(Rate("60")), {}, {"-b:v 77k"}},
    {"starved source at 15 fps chosen to FLV",
     ofFlv,
     Starved([](auto& c, auto&) { Select(c.FrameRate, "15"); }),
     {},
     {"-b:v 231k"}},
    {"starved source to NTSC DVD at the disc's size", ofDvd, Starved(), {}, {"-b:v 518k"}},
    {"starved source to PAL DVD",
     ofDvd,
     Starved([](auto& c, auto&) { c.Norm.Index = 0; }),
     {},
     {"-b:v 519k", "-target pal-dvd"}},
    {"starved source without a measured size or rate",
     ofAvi,
     Starved([](auto&, auto& s) {
         // With no size or rate the 0.05 bit-per-pixel floor cannot be worked out, so the starved
         // source's own 5k stays.
         s.Width = 0;
         s.Height = 0;
         s.FrameRateText = "N/A";
     }),
     {},
     {"-b:v 5k"}},
    {"a chosen low bit rate stays the user's",
     ofAvi,
     Starved([](auto& c, auto&) { Select(c.VideoBitrate, "64"); }),
     {},
     {"-b:v 64k"}},
    {"subtitles off", -1, [](auto& c, auto&) { c.Subtitles = false; }, {}, {"-sn"}},
    // A quality instead of a bit rate: the encoder's constant quality, never a -b:v.
    {"WebM starts at the source's quality",
     ofWebm,
     kNoChange,
     {},
     {"-c:a libopus", "-c:v libvpx-vp9", "-deadline good -cpu-used 4 -row-mt 1 -pix_fmt yuv420p -crf "},
     {"-b:v"}},
    {"HEVC at High",
     ofHevc,
     [](auto& c, auto&) { Select(c.VideoBitrate, "High"); },
     {},
     {"-c:a aac", "-c:v libx265", "-tag:v hvc1", "-pix_fmt yuv420p -crf 22"},
     {"-b:v"}},
    {"AV1 at Small",
     ofAv1,
     [](auto& c, auto&) { Select(c.VideoBitrate, "Small"); },
     {},
     {"-c:a aac", "-c:v libsvtav1 -preset 8 -pix_fmt yuv420p -crf 42"},
     {"-b:v"}},
    {"WebM AV1 at a chosen bit rate",
     ofWebmAv1,
     [](auto& c, auto&) { Select(c.VideoBitrate, "1500"); },
     {},
     {"-b:v 1500k", "-c:a libopus", "-c:v libsvtav1"},
     {"-crf"}},
    {"MP4 H.264 at Medium is x264's crf",
     ofMp4,
     [](auto& c, auto&) { Select(c.VideoBitrate, "Medium"); },
     {},
     {"-crf 23"},
     {"-b:v", "-qscale"}},
    {"MKV at High",
     ofMkv,
     [](auto& c, auto&) { Select(c.VideoBitrate, "High"); },
     {},
     {"-c:v libx264", "-crf 20"},
     {"-b:v"}},
    {"AVI's MPEG-4 at Small takes a fixed quantiser",
     ofAvi,
     [](auto& c, auto&) { Select(c.VideoBitrate, "Small"); },
     {},
     {"-qscale 8"},
     {"-b:v", "-crf"}},
    {"VBR still wins over a quality in MP4",
     ofMp4,
     [](auto& c, auto&) {
         // A quality name and VBR together end in VBR's fixed "-qscale 6", with neither a rate
         // factor nor a bit rate.
         Select(c.VideoBitrate, "High");
         c.Vbr = true;
     },
     {},
     {"-qscale 6"},
     {"-crf", "-b:v"}},
    {"VP9 pictures are copied into WebM when nothing is drawn",
     ofWebm,
     [](auto&, auto& s) {
         // A VP9 source with Opus sound already fits WebM, so both streams are copied. Nothing is
         // encoded, so no rate factor or pixel format is set.
         s.FileName = "/videos/clip.webm";
         s.VideoCodec = "vp9";
         s.AudioCodec = "opus";
     },
     {},
     {"-c:a copy", "-c:v copy"},
     {"-crf", "-pix_fmt"}},
    {"but not into WebM AV1",
     ofWebmAv1,
     [](auto&, auto& s) {
         // VP9 pictures do not fit an AV1 WebM, and Vorbis is not the Opus it takes, so both
         // streams are encoded and nothing is copied.
         s.FileName = "/videos/clip.webm";
         s.VideoCodec = "vp9";
         s.AudioCodec = "vorbis";
     },
     {},
     {"-c:a libopus", "-c:v libsvtav1"},
     {"copy"}},
    {"odd sides lose their last column and row",
     ofHevc,
     [](auto&, auto& s) {
         // 185 × 64 has an odd width, and the crop keeps trunc(185/2)*2 = 184 columns and all 64
         // rows from the top left corner. The 4:2:0 pictures need even sides.
         s.Width = 185;
         s.Height = 64;
     },
     {},
     {"-vf \"crop=trunc(iw/2)*2:trunc(ih/2)*2:0:0\""}},
};

// Each case begins from a fresh dialog and AVI record. Its change is applied before the build, so
// the options see the edited values.
TEST(OptionBuilder, EdgeCasesOfTheRules) {
    for (const OptionCase& test : kOptionCases) {
        SCOPED_TRACE(test.name);
        TOutputChoices choices = Choices(test.format);
        TList_item source = AviSource();
        test.change(choices, source);
        const TOutputOptions output = BuildOutputOptions(choices, source, test.hook, test.capabilities);
        const std::string text = output.OptionText.toStdString();
        if (!test.expected.isEmpty()) {
            EXPECT_EQ(text, test.expected.toStdString());
        }
        for (const QString& option : test.contains) {
            EXPECT_TRUE(output.OptionText.contains(option)) << option.toStdString() << " missing in " << text;
        }
        for (const QString& option : test.absent) {
            EXPECT_FALSE(output.OptionText.contains(option)) << option.toStdString() << " found in " << text;
        }
        // The builder echoes back the hook flag it was given. The hook's picture depth is 32 bits
        // in every case, with or without a layer.
        EXPECT_EQ(output.VideoInputHook, test.hook);
        EXPECT_EQ(output.VideoHookBitsPixel, 32);
    }
}

// Before any change the design-time lists are shown. Each format change replaces the encoder,
// rate, size and norm lists with that format's own.
TEST(OptionBuilder, FormatChangesReplaceTheDependentLists) {
    TOutputChoices choices = Choices();
    EXPECT_EQ(choices.VideoEncoder.Items, (QStringList{"Auto", "DivX", "XviD", "H264", "MPEG4"}));
    EXPECT_EQ(choices.AudioEncoder.Items, (QStringList{"Auto", "AAC", "AC3", "FLAC", "MP3"}));
    EXPECT_EQ(choices.Format.Items.size(), kOutputFormatCount);

    ChangeFormat(choices, ofAvi);
    EXPECT_EQ(choices.VideoEncoder.Items, (QStringList{"Auto", "DivX", "XviD", "MPEG4", "H264"}));
    // AVI narrows the audio encoders to MP3 alone and puts H264 last among the video encoders.
    EXPECT_EQ(choices.AudioEncoder.Items, (QStringList{"Auto", "MP3"}));

    // A rate index chosen before the switch to DVD must fall back to 0, since DVD's rate list
    // holds only "Auto".
    choices.FrameRate.Index = 3;
    ChangeFormat(choices, ofDvd);
    EXPECT_EQ(choices.Norm.Items, (QStringList{"PAL", "NTSC"}));
    // DVD defaults to NTSC, and 3GP then resets the norm to "Auto".
    EXPECT_EQ(choices.Norm.Text(), "NTSC");
    EXPECT_EQ(choices.FrameRate.Items, QStringList{"Auto"});
    EXPECT_EQ(choices.FrameSize.Items, QStringList{"Auto"});
    EXPECT_EQ(choices.FrameRate.Index, 0);

    ChangeFormat(choices, of3gp);
    EXPECT_EQ(choices.FrameSize.Text(), "176x144 - qcif");
    EXPECT_EQ(choices.FrameRate.Items.size(), 8);
    EXPECT_EQ(choices.Norm.Text(), "Auto");

    ChangeFormat(choices, ofMpg);
    EXPECT_EQ(choices.Norm.Text(), "NTSC");
    EXPECT_EQ(choices.FrameSize.Items.size(), 21);
    EXPECT_EQ(choices.VideoEncoder.Items, (QStringList{"Auto", "MPEG1VIDEO", "MPEG2VIDEO"}));

    // The extensions follow the order of the format list, so ".mp4" and ".webm" each come from
    // more than one format.
    const QString extensions[kOutputFormatCount] = {".avi",  ".mpg", ".mp4", ".wmv", ".mkv", ".mov",
                                                    ".rm",   ".3gp", ".flv", ".swf", ".vcd", ".dvd",
                                                    ".webm", ".mp4", ".mp4", ".webm"};
    for (int i = 0; i < kOutputFormatCount; ++i) {
        EXPECT_EQ(TargetExtension(choices.Format.Items[i]), extensions[i]);
    }
}

// A source record names a container only when one is known. Only then is "-f" forced ahead of the
// input file.
TEST(OptionBuilder, InputOptionsForceOnlyANamedFormat) {
    TList_item source = AviSource();
    EXPECT_EQ(BuildInputOptions(source).OptionText, "");
    EXPECT_EQ(BuildInputOptions(source).FileName, source.FileName);
    source.FormatName = "avi";
    EXPECT_EQ(BuildInputOptions(source).OptionText, " -f avi");
}

// The German locale writes a decimal comma, and option text needs a point whatever the default
// locale. The default is put back so later tests see the locale they started with.
TEST(OptionBuilder, FloatTextUsesAPointInEveryLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FloatText(23.976), "23.976");
    // 176/144 gives 15 significant digits, as in the 3GP aspect, and whole values such as 2.0 lose
    // their ".0".
    EXPECT_EQ(FloatText(176.0 / 144.0), "1.22222222222222");
    EXPECT_EQ(FloatText(2.0), "2");
    EXPECT_EQ(FloatText(12.5), "12.5");
    QLocale::setDefault(previous);
}

TEST(OutputNaming, TakesTheFirstFreeNameAndAddsTheSeparator) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TOutputChoices choices = Choices();
    // BuildOutputOptions writes the trailing "/" back into choices.OutputFolder, as the next check
    // shows.
    choices.OutputFolder = folder.path(); // no trailing separator
    TList_item source = AviSource();
    source.FileName = "/videos/clip.avi";

    const QString first = BuildOutputOptions(choices, source, false, Capabilities()).FileName;
    EXPECT_EQ(first, folder.path() + "/clip_(new).avi");
    EXPECT_EQ(choices.OutputFolder, folder.path() + "/");
    // An empty file under the first name makes that name taken, so the next build counts up to
    // "_(new_1)".
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = BuildOutputOptions(choices, source, false, Capabilities()).FileName;
    EXPECT_EQ(second, folder.path() + "/clip_(new_1).avi");
    QFile(second).open(QIODevice::WriteOnly);
    EXPECT_EQ(BuildOutputOptions(choices, source, false, Capabilities()).FileName,
              folder.path() + "/clip_(new_2).avi");

    // DVD names its norm and format in the name and writes ".mpg", not the ".dvd" of its format
    // entry.
    ChangeFormat(choices, ofDvd);
    EXPECT_EQ(BuildOutputOptions(choices, source, false, Capabilities()).FileName,
              folder.path() + "/clip_(new)_ntsc_dvd.mpg");

    // Beside the source, only the last extension is dropped, so "beside.source.mkv" keeps
    // "beside.source".
    choices.ToNewFolder = false;
    source.FileName = folder.filePath("beside.source.mkv");
    EXPECT_EQ(BuildOutputOptions(choices, source, false, Capabilities()).FileName,
              folder.path() + "/beside.source_(new)_ntsc_dvd.mpg");
}

// A run names every output from its whole list: videos of one base name (whatever their extension
// or the way their folder is written) count up "_(new_n)"; names on disk are passed over unless
// kept for a rerun; beside their sources, videos of different folders do not share a count.
TEST(OutputNaming, RunNamesAreUniquePerBaseAcrossTheWholeList) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath("a/sub"));
    ASSERT_TRUE(QDir(folder.path()).mkpath("b"));
    // "linked" is a symbolic link to "a", so a source reached through it shares a's count in the
    // beside-the-sources row.
    ASSERT_TRUE(QFile::link(folder.filePath("a"), folder.filePath("linked")));
    const QString out = folder.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    QFile(out + "/taken_(new).avi").open(QIODevice::WriteOnly);
    // The link points nowhere, yet its name still counts as taken, so the "dangling" source gets
    // "_(new_1)".
    ASSERT_TRUE(QFile::link(out + "/nowhere", out + "/dangling_(new).avi"));
    const QString a = folder.filePath("a"), b = folder.filePath("b");
    const struct {
        const char* what;
        bool toNewFolder;
        TExistingOutputs existing;
        QStringList sources;
        QStringList expected; // relative to the output folder, or absolute beside the sources
    } rows[] = {
        {"same base, other extensions",
         true,
         TExistingOutputs::PassOver,
         {a + "/clip.mp4", a + "/clip.mov", b + "/clip.avi", a + "/clip.tar.mp4"},
         {"clip_(new).avi", "clip_(new_1).avi", "clip_(new_2).avi", "clip.tar_(new).avi"}},
        {"names on disk passed over",
         true,
         TExistingOutputs::PassOver,
         {a + "/taken.mp4", b + "/taken.mov", a + "/dangling.mp4"},
         {"taken_(new_1).avi", "taken_(new_2).avi", "dangling_(new_1).avi"}},
        {"names on disk kept",
         true,
         TExistingOutputs::Keep,
         {a + "/taken.mp4", b + "/taken.mov"},
         {"taken_(new).avi", "taken_(new_1).avi"}},
        {"beside the sources",
         false,
         TExistingOutputs::Keep,
         {a + "/clip.mp4", b + "/clip.mp4", a + "/sub/../clip.mov", folder.filePath("linked/clip.avi")},
         {a + "/clip_(new).avi", b + "/clip_(new).avi", a + "/sub/../clip_(new_1).avi",
          folder.filePath("linked/clip_(new_2).avi")}},
    };
    // Each row names its whole source list in one call, so numbers count up across the row, not
    // per call.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TOutputChoices choices = Choices(ofAvi);
        choices.OutputFolder = out;
        choices.ToNewFolder = row.toNewFolder;
        QStringList expected;
        for (const QString& name : row.expected) {
            // Rows into the new folder list bare names and get the output folder prefixed. The
            // beside-the-sources row lists full paths already.
            expected << (row.toNewFolder ? out + "/" + name : name);
        }
        EXPECT_EQ(RunOutputNames(choices, row.sources, row.existing), expected);
    }
}

} // namespace

// The size told before a run: the bit rates of the option text, or the encoder's expected rate at
// its rate factor, over the source's length (plus the container's share); unknown without one.
TEST(SizeEstimate, FollowsTheRateOrTheQualityOverTheLength) {
    // Duration is in microseconds, so this is ten seconds; the clip tests give a one-second clip
    // 1'000'000.
    TList_item source = AviSource();
    source.Duration = 10'000'000;
    const auto bytesFor = [&source](int format, const QString& rate) {
        TOutputChoices choices = Choices(format);
        Select(choices.VideoBitrate, rate);
        return EstimatedOutputBytes(choices, source, true, Capabilities());
    };
    // kbit/s to bytes over the ten seconds, plus 1% for the container. For 1500 + 128 kbit/s:
    // 1628000 / 8 × 10 × 1.01 = 2,055,350 bytes.
    const auto bytesOf = [](double kbits) { return kbits * 1000 / 8 * 10 * 1.01; };
    EXPECT_NEAR(bytesFor(ofMp4, "1500"), bytesOf(1500 + 128), 1);
    const TQualityEncoder& x264 = *QualityEncoder("libx264");
    // A quality has no bit rate in its options, so the estimate takes the encoder's expected rate
    // at that rate factor for 640 × 480 at 25 fps, plus the 128 kbit/s sound.
    EXPECT_NEAR(bytesFor(ofMp4, "High"), bytesOf(ExpectedKbits(x264, x264.High, {640, 480, 25}) + 128), 1);
    const TQualityEncoder& svt = *QualityEncoder("libsvtav1");
    EXPECT_NEAR(bytesFor(ofAv1, "Small"), bytesOf(ExpectedKbits(svt, svt.Small, {640, 480, 25}) + 128), 1);
    EXPECT_GT(bytesFor(ofAv1, "High"), bytesFor(ofAv1, "Medium"));
    // A length of -1 means unknown, and the estimate is -1 too, not a size.
    source.Duration = -1;
    EXPECT_EQ(bytesFor(ofMp4, "1500"), -1);

    // EstimateText takes one size per video. 2 MiB + 0.5 MiB shows as "2.5 MB", which counts in
    // powers of 1024. A GB total shows two decimals, and videos of unknown length are counted
    // apart.
    EXPECT_EQ(EstimateText({}), "");
    EXPECT_EQ(EstimateText({-1}), "Estimated size: unknown");
    EXPECT_EQ(EstimateText({2 * 1024 * 1024, 512 * 1024}), "Estimated size: about 2.5 MB");
    EXPECT_EQ(EstimateText({3LL << 30, -1}),
              "Estimated size: about 3.00 GB (1 of 2 videos of unknown length)");
}

// "Same as source" picks the rate factor whose expected bit rate is the source's, within the
// encoder's range.
TEST(QualityModel, SameAsSourceAimsAtTheSourcesRate) {
    // Each encoder's test rate is its expected rate at the middle of its rate-factor range, and
    // sources sit at, above and below it.
    for (const char* name : {"libx264", "libx265", "libvpx-vp9", "libsvtav1"}) {
        SCOPED_TRACE(name);
        const TQualityEncoder& encoder = *QualityEncoder(name);
        const TPictureRate hd{1280, 720, 25};
        const double middle = ExpectedKbits(encoder, (encoder.LeastCrf + encoder.MostCrf) / 2, hd);
        for (const double source : {middle, middle * 1.7, middle / 2.3}) {
            const int crf = CrfFor(encoder, "Same as source", source, hd);
            // CrfPerHalving rate-factor steps halve the expected rate, so one step moves log2 of
            // it by 1 / CrfPerHalving. The whole rate factor nearest the source's rate is at most
            // half a step away.
            EXPECT_LE(std::abs(std::log2(ExpectedKbits(encoder, crf, hd) / source)),
                      0.5 / encoder.CrfPerHalving + 1e-9);
        }
        // Rates beyond the model clamp to its ends: a near-zero rate takes MostCrf, a huge one
        // LeastCrf. An unmeasured rate of 0 falls back to Medium.
        EXPECT_EQ(CrfFor(encoder, "Same as source", 1, hd), encoder.MostCrf);
        EXPECT_EQ(CrfFor(encoder, "Same as source", 1e9, hd), encoder.LeastCrf);
        EXPECT_EQ(CrfFor(encoder, "Same as source", 0, hd), encoder.Medium); // unmeasured
        // A named quality ignores the source's rate and takes its fixed rate factor.
        EXPECT_EQ(CrfFor(encoder, "High", middle, hd), encoder.High);
    }
    // MPEG-4 has no quality model, and the lookup gives null; AVI's "Small" case above gets a
    // fixed quantiser instead.
    EXPECT_EQ(QualityEncoder("mpeg4"), nullptr);
}
