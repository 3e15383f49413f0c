/*
 * Builds the media files the tests use and inspects them with the ffmpeg tools. Fixture hands a
 * file name and the ffmpeg arguments FixtureArguments picks for it to GeneratedMedia, under a name
 * that includes the fixture tag; an unknown name gets an empty list. Probe runs ffprobe and reads
 * its JSON into ProbedFile and ProbedStream. Engine makes sure a QCoreApplication exists before
 * handing out the engine instance, and WaitFor and RunToEnd spin the Qt event loop until a
 * condition holds or an encoder reports its end.
 */
#include "MediaTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include "GeneratedMedia.h"
#include "media/engine/Engine.h"

namespace {

// 64 × 48 at 25 fps for 1 s, which is 25 pictures.
const QStringList kTestSource = {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=1"};
// Blue with a red square in the top-left corner, so that turns and flips show.
const QString kCornerSource =
    QStringLiteral("color=c=blue:size=64x48:rate=25:duration=1,drawbox=x=0:y=0:w=16:h=16:color=red:t=fill");
// Timestamps in seconds, divided by TB to give time-base units: frame 29 lands at 0.967 s, frame
// 30 at 1.0 s, frame 44 at 1 + 14/15 = 1.933 s and frame 45 at 2.0 s.
const QString kVariableRateSource =
    QStringLiteral("testsrc2=size=186x64:rate=30:duration=3,"
                   "setpts='if(lt(N,30),N/30,if(lt(N,45),1+(N-30)/15,2+(N-45)/30))/TB'");
// A 440 Hz tone lasting 1 s.
const QStringList kSine = {"-f", "lavfi", "-i", "sine=frequency=440:duration=1"};

// Five pictures of solid #00A651, turned into Y,U,V by `matrix` and `range` so that a player that
// decodes them by the same matrix and range sees exactly that green.
QStringList GreenSource(const QString& size, const QString& matrix, const QString& range,
                        const QString& pixelFormat) {
    // 0.2 s at 25 fps gives five pictures; going through rgb24 first makes scale convert from RGB
    // by the given matrix and range before the final pixel format is set.
    const QString source = QStringLiteral("color=c=0x00A651:s=%1:r=25:d=0.2,format=rgb24,"
                                          "scale=out_color_matrix=%2:out_range=%3,format=%4")
                               .arg(size, matrix, range, pixelFormat);
    return {"-f", "lavfi", "-i", source};
}

QStringList ColourTags(const QString& matrix, const QString& primaries, const QString& transfer,
                       const QString& range) {
    // These tags only label the stream; they do not change how the pixels were made.
    return {"-colorspace", matrix,   "-color_primaries", primaries,
            "-color_trc",  transfer, "-color_range",     range};
}

// The green clips: what cameras, phones and editors write, tagged or not.
QStringList GreenFixtureArguments(const QString& name) {
    const QStringList h264 = {"-c:v", "libx264"};
    if (name == "green_pal.mp4") {
        return GreenSource("720x576", "bt470bg", "tv", "yuv420p") + h264 +
               ColourTags("bt470bg", "bt470bg", "smpte170m", "tv");
    }
    if (name == "green_hd.mp4") {
        return GreenSource("1280x720", "bt709", "tv", "yuv420p") + h264 +
               ColourTags("bt709", "bt709", "bt709", "tv");
    }
    if (name == "green_phone.mp4") {
        return GreenSource("1080x1920", "bt709", "pc", "yuvj420p") + h264 +
               ColourTags("bt709", "bt709", "bt709", "pc");
    }
    if (name == "green_untagged_hd.mp4") {
        // No colour tags are written, so ffprobe reports these as unknown.
        return GreenSource("1280x720", "bt709", "tv", "yuv420p") + h264;
    }
    if (name == "green_untagged_small.mp4") {
        return GreenSource("426x240", "bt601", "tv", "yuv420p") + h264;
    }
    if (name == "green_hlg.mp4") { // the tags of HLG; the pictures are not a true HLG rendering
        // The x265 parameters put the same colour description into the HEVC stream itself,
        // alongside the container tags.
        return GreenSource("426x240", "bt2020", "tv", "yuv420p10le") +
               QStringList{"-c:v", "libx265", "-x265-params",
                           "log-level=error:colorprim=bt2020:transfer=arib-std-b67:colormatrix=bt2020nc"} +
               ColourTags("bt2020nc", "bt2020", "arib-std-b67", "tv");
    }
    // An unknown green name gets no arguments.
    return {};
}

QStringList FixtureArguments(const QString& name) {
    if (name.startsWith(QLatin1String("green_"))) {
        return GreenFixtureArguments(name);
    }
    if (name == "h264_aac.mp4") {
        return kTestSource + kSine + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"};
    }
    if (name == "mpeg4_mp3.avi") {
        return kTestSource + kSine + QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame"};
    }
    if (name == "hevc10.mp4") { // what phones record: 10-bit HEVC
        return kTestSource + kSine + QStringList{"-c:v",         "libx265",         "-pix_fmt", "yuv420p10le",
                                                 "-x265-params", "log-level=error", "-c:a",     "aac"};
    }
    if (name == "silent.mp4") {
        return kTestSource + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p"};
    }
    if (name == "long.mp4") {
        // 60 s at 25 fps, video only.
        return {"-f",   "lavfi",   "-i",       "testsrc2=size=64x48:rate=25:duration=60",
                "-c:v", "libx264", "-pix_fmt", "yuv420p"};
    }
    if (name == "picture.png") {
        return kTestSource + QStringList{"-frames:v", "1"};
    }
    if (name == "photo.jpg") { // too big for the first probe to see whole: the picture demuxer opens it
        return {"-f", "lavfi", "-i", "testsrc2=size=320x240", "-frames:v", "1", "-q:v", "2"};
    }
    if (name == "ten_seconds.mp4") { // the index at the front, so that a cut copy keeps all of it
        return {"-f",   "lavfi",   "-i",        "testsrc2=size=186x64:rate=25:duration=10",
                "-f",   "lavfi",   "-i",        "sine=frequency=440:duration=10",
                "-c:v", "libx264", "-pix_fmt",  "yuv420p",
                "-c:a", "aac",     "-movflags", "+faststart"};
    }
    if (name == "long_sound.mkv") { // the sound runs on 1.2 s past the last picture
        return {"-f",   "lavfi",   "-i",   "testsrc2=size=186x64:rate=25:duration=3",
                "-f",   "lavfi",   "-i",   "sine=frequency=440:duration=4.2",
                "-c:v", "libx264", "-c:a", "libvorbis"};
    }
    if (name == "variable_rate.mp4") { // 30 fps, then 15 fps, then 30 fps again
        // passthrough keeps the uneven timestamps instead of forcing a constant rate.
        return {"-f",      "lavfi",    "-i",      kVariableRateSource, "-c:v",
                "libx264", "-pix_fmt", "yuv420p", "-fps_mode",         "passthrough"};
    }
    if (name == "key_frames.mp4" || name == "key_frames_other.mp4") { // key frames at 0, 1 and 2 s
        // testsrc and testsrc2 draw different pictures, giving two files with the same key-frame
        // layout.
        const QString source = name == "key_frames.mp4" ? "testsrc2=size=64x48:rate=25:duration=3"
                                                        : "testsrc=size=64x48:rate=25:duration=3";
        // -g 25 at 25 fps places a key frame every 25 pictures, and a scene-cut threshold of 0
        // stops any extra key frames.
        return {"-f",       "lavfi",   "-i", source, "-c:v",          "libx264",
                "-pix_fmt", "yuv420p", "-g", "25",   "-sc_threshold", "0"};
    }
    if (name == "sound.mp3") {
        return kSine + QStringList{"-c:a", "libmp3lame"};
    }
    if (name == "corner.mp4") {
        return {"-f", "lavfi", "-i", kCornerSource, "-c:v", "libx264", "-pix_fmt", "yuv420p"};
    }
    if (name == "rotated.mp4") {
        // Copies corner.mp4's streams without re-encoding and adds a rotation tag; Fixture builds
        // corner.mp4 first if needed.
        return {"-i", Fixture("corner.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90"};
    }
    if (name == "flv1_mp3.flv") {
        return kTestSource + kSine + QStringList{"-c:v", "flv1", "-c:a", "libmp3lame"};
    }
    // "size_WxH.mp4": two H.264 pictures of that size.
    const QRegularExpressionMatch size = QRegularExpression(R"(^size_(\d+)x(\d+)\.mp4$)").match(name);
    // For "size_320x240.mp4" the captures are 320 and 240.
    if (size.hasMatch()) {
        const QString source =
            QStringLiteral("testsrc2=size=%1x%2:rate=25").arg(size.captured(1), size.captured(2));
        return {"-f", "lavfi", "-i", source, "-frames:v", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p"};
    }
    return {};
}

QCoreApplication& Application() {
    // argc and argv are static because QCoreApplication keeps references to them for its whole
    // life.
    static int argc = 1;
    static char name[] = "media_tests";
    static char* argv[] = {name, nullptr};
    // An existing application is reused; otherwise one is created once and never deleted.
    static QCoreApplication* application = QCoreApplication::instance() != nullptr
                                               ? QCoreApplication::instance()
                                               : new QCoreApplication(argc, argv);
    return *application;
}

} // namespace

QString Fixture(const QString& name) {
    return GeneratedMedia(QStringLiteral("lumetra-media-fixtures-" LUMETRA_FIXTURE_TAG), name,
                          FixtureArguments(name));
}

ProbedStream ProbedFile::First(const QString& type) const {
    // Returns the first stream of the given type, or a default ProbedStream when none has it.
    for (const ProbedStream& stream : streams) {
        if (stream.type == type) {
            return stream;
        }
    }
    return {};
}

ProbedFile Probe(const QString& file) {
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-show_format", "-show_streams", "-of", "json", file});
    // Waits at most 60 s; if ffprobe fails or prints nothing, the JSON is empty and every field
    // stays empty or zero.
    ffprobe.waitForFinished(60000);
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    ProbedFile probed;
    probed.format = root["format"].toObject()["format_name"].toString();
    probed.duration = root["format"].toObject()["duration"].toString().toDouble();
    for (const QJsonValue& value : root["streams"].toArray()) {
        const QJsonObject stream = value.toObject();
        ProbedStream entry;
        entry.type = stream["codec_type"].toString();
        entry.codec = stream["codec_name"].toString();
        entry.profile = stream["profile"].toString();
        entry.pixelFormat = stream["pix_fmt"].toString();
        entry.codecTag = stream["codec_tag_string"].toString();
        entry.sampleAspect = stream["sample_aspect_ratio"].toString();
        entry.width = stream["width"].toInt();
        entry.height = stream["height"].toInt();
        // ffprobe writes sample_rate as a string, so it is parsed from text.
        entry.sampleRate = stream["sample_rate"].toString().toInt();
        entry.channels = stream["channels"].toInt();
        // Read through a variant so that 64-bit values are not cut down to int.
        entry.durationTs = stream["duration_ts"].toVariant().toLongLong();
        const QString unknown = QStringLiteral("unknown"); // what ffprobe says of an untagged stream
        // The fallback applies only when the key is missing from the JSON.
        entry.colorSpace = stream["color_space"].toString(unknown);
        entry.colorRange = stream["color_range"].toString(unknown);
        entry.colorPrimaries = stream["color_primaries"].toString(unknown);
        entry.colorTransfer = stream["color_transfer"].toString(unknown);
        for (const QJsonValue& sideData : stream["side_data_list"].toArray()) {
            // Stays true once any side data entry is a display matrix.
            entry.hasDisplayMatrix = entry.hasDisplayMatrix ||
                                     sideData.toObject()["side_data_type"].toString() == "Display Matrix";
        }
        probed.streams.push_back(entry);
    }
    return probed;
}

TMediaEngine& Engine() {
    // The application must exist first; engine loading relies on a QCoreApplication.
    Application();
    return *MediaEngineInstance();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        // Events are handled in slices of up to 20 ms so signals can reach done().
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Checked once more so a condition met at the deadline still counts.
    return done();
}

std::vector<TTerminateInfo> RunToEnd(TFFEncoder& encoder, int timeoutMs) {
    // Shared so that the list outlives this call if the encoder fires the callback later.
    auto events = std::make_shared<std::vector<TTerminateInfo>>();
    encoder.SetOnTerminate([events](const TTerminateInfo& info) { events->push_back(info); });
    // A negative result from StartTask returns no events.
    if (encoder.StartTask(1) < 0) {
        return {};
    }
    WaitFor([&] { return !events->empty() && events->back().EndedTask == -1; }, timeoutMs);
    // The callback is removed before returning; on timeout the events gathered so far are
    // returned.
    encoder.SetOnTerminate(nullptr);
    return *events;
}
