/*
 * Builds test media on demand. GeneratedClip looks up the ffmpeg arguments for a clip name in
 * ClipArguments and passes them, with a folder name that carries LUMETRA_FIXTURE_TAG, to
 * GeneratedMedia, returning the path it gives. LoadedEngine loads the media engine from the test
 * data folder on its first call and returns that same engine on every later call.
 */
#include "ShellFixtures.h"

#include <QStringList>

#include "GeneratedMedia.h"
#include "media/MediaLibrary.h"

namespace {

// Names are matched exactly and in this order; any name not listed falls through to the
// solid-colour case at the end.
QStringList ClipArguments(const QString& name) {
    // The shared picture input: a 64x48, 25 fps, one-second lavfi test pattern, used by the first,
    // second, third and fifth cases.
    const QStringList testPicture = {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=1"};
    if (name == "video_audio.mp4") {
        // The sine input is made stereo by "-ac 2", and "-shortest" ends the file with the shorter
        // of the two inputs.
        return testPicture +
               QStringList{"-f",   "lavfi", "-i",  "sine=duration=1", "-ac", "2", "-c:v", "mpeg4", "-b:v",
                           "200k", "-c:a",  "aac", "-shortest"};
    }
    if (name == "silent.avi") {
        return testPicture + QStringList{"-c:v", "mpeg4"};
    }
    if (name == "subtitle_first.mkv") { // no sound, and its first stream is not the picture
        // The subtitle, read from a data: URL, is input 0 and the picture is input 1, so "-map 0:0
        // -map 1:0" writes the subtitle as the first stream.
        return QStringList{"-f", "srt", "-i", "data:,1\n00:00:00,000 --> 00:00:01,000\nhello\n"} +
               testPicture + QStringList{"-map", "0:0", "-map", "1:0", "-c:v", "mpeg4", "-c:s", "srt"};
    }
    if (name == "beep.wav") {
        return {"-f", "lavfi", "-i", "sine=duration=0.2"};
    }
    if (name == "picture.png") {
        // "-frames:v 1" writes a single frame of the test pattern, giving one still picture.
        return testPicture + QStringList{"-frames:v", "1"};
    }
    if (name == "corner.mp4") {
        // drawbox fills a 16x16 red square at the top left of the blue picture.
        return {
            "-f",   "lavfi",
            "-i",   "color=c=blue:size=64x48:rate=25:duration=1,drawbox=x=0:y=0:w=16:h=16:color=red:t=fill",
            "-c:v", "mpeg4",
            "-q:v", "2"};
    }
    if (name == "web240.mp4") { // the size of a 240p web video, which odd-width bugs love
        return {"-f",   "lavfi",   "-i",       "testsrc2=size=426x240:rate=25:duration=2",
                "-f",   "lavfi",   "-i",       "sine=duration=2",
                "-c:v", "libx264", "-pix_fmt", "yuv420p",
                "-c:a", "aac"};
    }
    if (name == "hlg240.mp4") { // an HDR phone video's kind of picture, no sound
        // The HLG and BT.2020 tags are set both in the x265 parameters and in the stream's colour
        // options, on a 10-bit picture.
        return {"-f",
                "lavfi",
                "-i",
                "testsrc2=size=426x240:rate=25:duration=1",
                "-pix_fmt",
                "yuv420p10le",
                "-c:v",
                "libx265",
                "-x265-params",
                "log-level=error:colorprim=bt2020:transfer=arib-std-b67:colormatrix=bt2020nc",
                "-colorspace",
                "bt2020nc",
                "-color_primaries",
                "bt2020",
                "-color_trc",
                "arib-std-b67"};
    }
    if (name == "fullrange240.mp4") { // full-range BT.709, as some phones write it, no sound
        return {"-f",           "lavfi",
                "-i",           "testsrc2=size=426x240:rate=25:duration=1",
                "-vf",          "scale=out_color_matrix=bt709:out_range=pc",
                "-pix_fmt",     "yuvj420p",
                "-c:v",         "libx264",
                "-colorspace",  "bt709",
                "-color_range", "pc"};
    }
    if (name == "long.mp4") { // long enough to be stopped halfway
        // The ultrafast preset keeps the 20-second encode quick.
        return {"-f",   "lavfi",   "-i",      "testsrc2=size=320x240:rate=25:duration=20",
                "-f",   "lavfi",   "-i",      "sine=duration=20",
                "-c:v", "libx264", "-preset", "ultrafast",
                "-c:a", "aac"};
    }
    if (name == "ten_seconds.mp4") { // the index at the front, so that a cut copy keeps all of it
        // "+faststart" moves the index to the front of the file.
        return {"-f",   "lavfi",   "-i",        "testsrc2=size=186x64:rate=25:duration=10",
                "-f",   "lavfi",   "-i",        "sine=duration=10",
                "-c:v", "libx264", "-pix_fmt",  "yuv420p",
                "-c:a", "aac",     "-movflags", "+faststart"};
    }
    if (name == "rotated.mp4") {
        // Copies corner.mp4 without re-encoding and only adds the rotate=90 tag; GeneratedClip is
        // called here, so corner.mp4 is made before this clip.
        return {"-i", GeneratedClip("corner.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90"};
    }
    // The name without ".avi" becomes the colour: "red.avi" gives color=c=red. A name without
    // ".avi" is used unchanged.
    const QString colour = QString(name).remove(QStringLiteral(".avi"));
    return {"-f",   "lavfi", "-i",   QStringLiteral("color=c=%1:size=64x48:rate=25:duration=1").arg(colour),
            "-c:v", "mpeg4", "-q:v", "2"};
}

} // namespace

QString GeneratedClip(const QString& name) {
    return GeneratedMedia(QStringLiteral("lumetra-shell-clips-" LUMETRA_FIXTURE_TAG), name,
                          ClipArguments(name));
}

TMediaEngine& LoadedEngine() {
    // The static is set on the first call only, so every test in the process shares one engine.
    static TMediaEngine* engine = LoadMediaEngine(QStringLiteral(LUMETRA_TEST_DATA_DIR));
    return *engine;
}
