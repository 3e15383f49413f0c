// Shared by the media tests: tiny clips made with Debian's ffmpeg (cached in a temporary folder
// for all test processes of one build), ffprobe's view of an output, and running an encoder to
// the end of its run while the test's event loop delivers its events.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "media/MediaEngine.h"

// The path of a generated clip. Names: "h264_aac.mp4" (64×48, 25 fps, 1 s, mono AAC),
// "mpeg4_mp3.avi", "silent.mp4" (no audio), "long.mp4" (60 s, no audio), "picture.png",
// "photo.jpg" (320×240), "sound.mp3" (no video), "hevc10.mp4" (as h264_aac.mp4 but 10-bit HEVC video),
// "flv1_mp3.flv" (Sorenson video and MP3 in FLV), "size_WxH.mp4" (two H.264 pictures of W × H), "corner.mp4"
// (blue, 64×48, a red 16×16 square at the top left), "rotated.mp4" (corner.mp4 copied with a
// display rotation: players show it 48×64, the square at the bottom left), "ten_seconds.mp4"
// (186×64, 10 s, AAC, its index at the front), "long_sound.mkv" (3 s of pictures, 4.2 s of
// sound), "variable_rate.mp4" (3.5 s whose frame rate changes twice).
// The green clips are five H.264 pictures (0.2 s, no sound) of solid #00A651, made so that they show
// exactly that green when decoded by their own tags (matrix/primaries/transfer/range):
// "green_pal.mp4" (720×576 yuv420p, bt470bg/bt470bg/smpte170m/tv), "green_hd.mp4" (1280×720
// yuv420p, bt709 and tv), "green_phone.mp4" (1080×1920 yuvj420p, bt709 and pc), "green_untagged_hd.mp4"
// (1280×720 yuv420p by the BT.709 matrix, no tags), "green_untagged_small.mp4" (426×240 yuv420p by
// the BT.601 matrix, no tags) and "green_hlg.mp4" (426×240 10-bit HEVC tagged HLG:
// bt2020nc/bt2020/arib-std-b67/tv, its pictures made by the BT.2020 matrix without the HLG curve).
// A clip ffmpeg cannot make fails the test and gives an empty path.
QString Fixture(const QString& name);

struct ProbedStream {
    QString type; // "video", "audio", …
    QString codec;
    QString profile;      // "High", "Main 10" …
    QString pixelFormat;  // "yuv420p" …
    QString codecTag;     // "hvc1", "avc1" …; "[0][0][0][0]" when the container has none
    QString sampleAspect; // "1:1", "4:3" …
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    qint64 durationTs = 0;
    bool hasDisplayMatrix = false; // shown turned or mirrored by players
    // Colour tags as ffprobe names them ("bt709", "bt470bg", "tv", "pc", …); "unknown" when untagged.
    QString colorSpace;
    QString colorRange;
    QString colorPrimaries;
    QString colorTransfer;
};

struct ProbedFile {
    QString format;
    double duration = 0;
    std::vector<ProbedStream> streams;
    // The first stream of a type; a blank one when there is none.
    ProbedStream First(const QString& type) const;
};

ProbedFile Probe(const QString& file);

// The engine linked into the test, with a QCoreApplication for the encoder's events.
TMediaEngine& Engine();

// Starts the encoder and returns every termination event up to the end of the run (EndedTask
// -1), or what arrived within `timeoutMs`.
std::vector<TTerminateInfo> RunToEnd(TFFEncoder& encoder, int timeoutMs = 60000);

// Processes events until `done` is true or `timeoutMs` has passed; returns `done`.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);
