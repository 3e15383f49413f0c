/*
 * Runs one conversion task from start to finish. It opens every input, each either a media file or
 * a registered PCM source, then picks streams from -map or by a default rule and builds one output
 * stream per chosen pair, recorded in routes_. The main loop asks LaggingInput for the input
 * furthest behind and reads one packet or PCM block from it, until no input still feeds an
 * unfinished stream. The muxer is created before any stream is added, since AddStream asks it for
 * the output format, and it is started only after all streams exist. A run that wrote nothing
 * fails, and one whose video stopped well short of its stated length fails but keeps its output.
 */
#include "media/engine/Transcoder.h"

#include <map>
#include <memory>

#include "media/engine/AudioStream.h"
#include "media/engine/CopyStream.h"
#include "media/engine/Muxer.h"
#include "media/engine/Orientation.h"
#include "media/engine/SourceCoverage.h"
#include "media/engine/VideoStream.h"
#include "media/engine/WaveInput.h"

namespace {

// Samples per channel in each PCM block. For stereo 16-bit input a block asks the source for 1024
// × 2 × 2 = 4096 bytes.
constexpr int kWavePacketFrames = 1024;
// Inputs are read this far past a duration limit at most, in case a stream never says it is done.
constexpr int64_t kDurationSlackUs = 2 * AV_TIME_BASE;

// One opened input. After OpenInput succeeds, either file or wave is set. positionUs is the
// furthest time read so far; it is compared across inputs to choose which one to read next.
struct TaskInput {
    std::string fileName;
    InputContextPtr file;             // a file, or
    std::shared_ptr<WaveSource> wave; // a PCM source
    // The PCM layout for a wave input. Only the values the options give are written over its
    // defaults.
    RawAudioFormat raw;
    int64_t startUs = 0;
    int64_t positionUs = 0;
    // Counted in samples per channel; it is also the next block's pts.
    int64_t samplesRead = 0;
    bool ended = false;

    // A PCM source counts as a single audio stream with index 0.
    int StreamCount() const { return file ? static_cast<int>(file->nb_streams) : 1; }
    AVMediaType StreamType(int index) const {
        if (!file) {
            return AVMEDIA_TYPE_AUDIO;
        }
        const AVStream* stream = file->streams[index];
        // Attached pictures come out as attachments, so TypeLetter gives them '-' and Wanted
        // refuses them: they are never taken as video.
        return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0 ? AVMEDIA_TYPE_ATTACHMENT
                                                                        : stream->codecpar->codec_type;
    }
};

// The type letters used by -map specifiers. Any other type gives '-', which no typed map asks for.
char TypeLetter(AVMediaType type) {
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return 'v';
    case AVMEDIA_TYPE_AUDIO:
        return 'a';
    case AVMEDIA_TYPE_SUBTITLE:
        return 's';
    default:
        return '-';
    }
}

class Transcoder {
public:
    // Only references are kept, so the task and the control must outlive the Transcoder.
    Transcoder(const TaskSpec& task, TaskControl& control) : task_(task), control_(control) {}
    TaskResult Run();

private:
    bool OpenInputs();
    bool OpenInput(const TInputOptions& options);
    std::vector<std::pair<int, int>> ChosenStreams();
    bool AddStream(int input, int stream);
    bool Wanted(AVMediaType type) const;
    int LaggingInput();
    bool Read(int input);
    bool ReadWave(int input);
    bool EndInput(int input);
    int64_t TotalUs() const;
    std::string ShortSourceText() const;
    TaskResult Fail(const std::string& message) { return {TaskOutcome::Failed, message}; }

    const TaskSpec& task_;
    TaskControl& control_;
    std::vector<TaskInput> inputs_;
    Muxer muxer_;
    std::vector<std::unique_ptr<OutputStream>> streams_;
    // Ordered by (input, stream). streams_ owns the streams, and this map only points at them. A
    // pair with no entry has its packets dropped.
    std::map<std::pair<int, int>, OutputStream*> routes_; // (input, stream) → output stream
    // One packet reused for every read. It is unreferenced after each use.
    PacketPtr packet_ = NewPacket();
    // Set by whichever step fails, then handed to Fail.
    std::string error_;
};

// The "waveinput" format name selects a registered PCM source by its numeric identity; any other
// name opens a file. Sample rate and channel count are overridden only when positive, and the
// sample format only when named.
bool Transcoder::OpenInput(const TInputOptions& options) {
    const auto settings = ParseInputOptions(options.OptionText.toStdString(), &error_);
    if (!settings) {
        return false;
    }
    TaskInput input;
    input.fileName = options.FileName.toStdString();
    if (settings->formatName == "waveinput") {
        input.wave = FindWaveSource(input.fileName);
        input.raw.sampleRate = settings->sampleRate > 0 ? settings->sampleRate : input.raw.sampleRate;
        input.raw.channels = settings->channels > 0 ? settings->channels : input.raw.channels;
        if (!settings->sampleFormat.empty()) {
            input.raw.sampleFormat = av_get_sample_fmt(settings->sampleFormat.c_str());
        }
        if (input.wave == nullptr) {
            error_ = "no PCM source is registered as '" + input.fileName + "'";
            return false;
        }
        // Planar formats are refused because ReadWave fills only data[0].
        if (av_sample_fmt_is_planar(input.raw.sampleFormat)) {
            error_ = "a PCM source delivers interleaved samples; -sample_fmt " + settings->sampleFormat +
                     " is planar";
            return false;
        }
    } else {
        input.file = OpenInputFile(input.fileName, settings->formatName, &error_);
        if (input.file == nullptr) {
            return false;
        }
        // Kept per input and subtracted from that input's timestamps, so its output starts near
        // zero.
        input.startUs = FileStartUs(input.file.get());
    }
    inputs_.push_back(std::move(input));
    return true;
}

bool Transcoder::OpenInputs() {
    // Stops at the first input that fails, leaving that input's error. inputs_ keeps the order of
    // task_.inputs, so -map input numbers index it directly.
    for (const TInputOptions& options : task_.inputs) {
        if (!OpenInput(options)) {
            return false;
        }
    }
    return true;
}

// Any type other than video, audio and subtitle, attachments included, is never wanted.
bool Transcoder::Wanted(AVMediaType type) const {
    const OutputSettings& settings = task_.settings;
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return !settings.noVideo;
    case AVMEDIA_TYPE_AUDIO:
        return !settings.noAudio;
    case AVMEDIA_TYPE_SUBTITLE:
        return !settings.noSubtitles;
    default:
        return false;
    }
}

// With -map, the streams named; otherwise the first input's best video, the first audio of any
// input and the first subtitle stream the muxer can store, as the converter picks them.
std::vector<std::pair<int, int>> Transcoder::ChosenStreams() {
    std::vector<std::pair<int, int>> chosen;
    if (task_.settings.maps.empty()) {
        // Each type is taken at most once: inputs are scanned in order, and within each input its
        // streams in order, stopping at the first stream of that type. An unwanted type is skipped
        // entirely by the loop condition.
        for (const AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_SUBTITLE}) {
            bool found = false;
            for (int i = 0; i < static_cast<int>(inputs_.size()) && !found && Wanted(type); ++i) {
                for (int s = 0; s < inputs_[i].StreamCount() && !found; ++s) {
                    if (inputs_[i].StreamType(s) == type) {
                        chosen.emplace_back(i, s);
                        found = true;
                    }
                }
            }
        }
        return chosen;
    }
    for (const StreamMap& map : task_.settings.maps) {
        // The parser refuses negative numbers; checked again here because the map indexes inputs_.
        if (map.input < 0 || map.input >= static_cast<int>(inputs_.size())) {
            error_ = "-map " + std::to_string(map.input) + ": there is no input " + std::to_string(map.input);
            return {};
        }
        // -1 stands for every matching stream.
        if (map.index < -1) {
            error_ = "-map: there is no stream " + std::to_string(map.index);
            return {};
        }
        const TaskInput& input = inputs_[map.input];
        int ofType = 0;
        bool matched = false;
        for (int s = 0; s < input.StreamCount(); ++s) {
            const char letter = TypeLetter(input.StreamType(s));
            const bool typeMatches = map.type == 0 || map.type == letter;
            // Without a type, the index counts all streams. With a type, it counts only streams of
            // that type. For streams v,a,a and map 0:a:1, stream 0 gets -1, stream 1 gets 0 and
            // stream 2 gets 1, so stream 2 is chosen.
            const int position = map.type == 0 ? s : (typeMatches ? ofType++ : -1);
            if (typeMatches && (map.index < 0 || map.index == position)) {
                // A match counts even when its type is not wanted. A map to audio with audio
                // turned off is therefore no error; it simply adds nothing.
                matched = true;
                if (Wanted(input.StreamType(s))) {
                    chosen.emplace_back(map.input, s);
                }
            }
        }
        // For example "-map 0:a:3 matches no stream".
        if (!matched) {
            error_ = "-map " + std::to_string(map.input) + ":" +
                     (map.type ? std::string(1, map.type) + ":" : "") + std::to_string(map.index) +
                     " matches no stream";
            return {};
        }
    }
    return chosen;
}

// Fills a StreamSetup from the input and the task, then builds a CopyStream, VideoStream or
// AudioStream depending on the type and the codec settings.
bool Transcoder::AddStream(int inputIndex, int streamIndex) {
    TaskInput& input = inputs_[inputIndex];
    const OutputSettings& settings = task_.settings;
    StreamSetup setup;
    setup.inputIndex = inputIndex;
    setup.streamIndex = streamIndex;
    setup.inputFile = input.file.get();
    setup.input = input.file ? input.file->streams[streamIndex] : nullptr;
    setup.inputStartUs = input.startUs;
    setup.settings = &settings;
    setup.outputFileName = task_.output.FileName.toStdString();
    setup.muxer = &muxer_;
    setup.control = &control_;
    const AVMediaType type = input.StreamType(streamIndex);
    // Copied video keeps its stored orientation, and players disagree about display matrices:
    // video shown turned is encoded upright instead.
    const bool turned = type == AVMEDIA_TYPE_VIDEO && !StreamOrientation(setup.input).IsUpright();
    // Subtitles are always copied. Video is copied only when its codec is "copy" and it is shown
    // upright.
    const bool copy = (type == AVMEDIA_TYPE_VIDEO && settings.videoCodec == "copy" && !turned) ||
                      (type == AVMEDIA_TYPE_AUDIO && settings.audioCodec == "copy") ||
                      type == AVMEDIA_TYPE_SUBTITLE;
    // A PCM input has no AVStream, so there is nothing a copy could take its parameters from.
    if (copy && setup.input == nullptr) {
        error_ = "samples of a PCM source cannot be copied; choose an audio encoder";
        return false;
    }
    // This queries muxer_'s output format, which is why Run creates the muxer before adding
    // streams. A skipped subtitle gets no route, so Read drops its packets.
    if (type == AVMEDIA_TYPE_SUBTITLE &&
        avformat_query_codec(muxer_.Context()->oformat, setup.input->codecpar->codec_id,
                             FF_COMPLIANCE_NORMAL) != 1) {
        return true; // a subtitle the output format cannot store is left out
    }
    std::unique_ptr<OutputStream> stream;
    bool opened = false;
    if (copy) {
        auto copied = std::make_unique<CopyStream>(setup);
        // Subtitles are opened with tag 0 whatever the settings say.
        const uint32_t tag = type == AVMEDIA_TYPE_VIDEO ? settings.videoTag : settings.audioTag;
        opened = copied->Open(type == AVMEDIA_TYPE_SUBTITLE ? 0 : tag, &error_);
        stream = std::move(copied);
    } else if (type == AVMEDIA_TYPE_VIDEO) {
        if (task_.output.VideoInputHook) {
            // 32 bits per pixel gives 4 bytes; any other value gives 3.
            setup.hookBytesPerPixel = task_.output.VideoHookBitsPixel == 32 ? 4 : 3;
        }
        auto video = std::make_unique<VideoStream>(setup);
        opened = video->Open(&error_);
        stream = std::move(video);
    } else {
        auto audio = std::make_unique<AudioStream>(setup);
        opened = audio->Open(input.raw, &error_);
        stream = std::move(audio);
    }
    // The stream is routed and owned before Open's result is returned, so it is released with the
    // others whatever that result was.
    routes_[{inputIndex, streamIndex}] = stream.get();
    streams_.push_back(std::move(stream));
    return opened;
}

// The input whose output lags most, among those that still feed an unfinished stream.
int Transcoder::LaggingInput() {
    // Returns -1 when no input is left to read, which ends Run's loop. An input that feeds no
    // route is never read.
    int lagging = -1;
    for (int i = 0; i < static_cast<int>(inputs_.size()); ++i) {
        TaskInput& input = inputs_[i];
        bool feeds = false;
        for (const auto& [route, stream] : routes_) {
            feeds = feeds || (route.first == i && !stream->Finished());
        }
        const int64_t limit = task_.settings.durationUs;
        // With a 10 s limit, an input read up to 12.5 s is past 10 + 2 s. It is ended here, which
        // flushes its streams, and it is not read again.
        if (!input.ended && feeds && limit >= 0 && input.positionUs > limit + kDurationSlackUs) {
            EndInput(i);
            feeds = false;
        }
        // The smallest positionUs wins. On a tie the lower-numbered input stays chosen.
        if (!input.ended && feeds && (lagging < 0 || input.positionUs < inputs_[lagging].positionUs)) {
            lagging = i;
        }
    }
    return lagging;
}

// Marks the input as ended, then sends an end-of-input null to every stream routed from it. File
// streams receive it through Packet and PCM streams through RawFrame.
bool Transcoder::EndInput(int index) {
    inputs_[index].ended = true;
    bool ok = true;
    for (const auto& [route, stream] : routes_) {
        if (route.first == index) {
            // The call is placed before "&& ok", so every stream receives its end even after an
            // earlier one failed.
            ok = (inputs_[index].file ? stream->Packet(nullptr, &error_)
                                      : stream->RawFrame(nullptr, &error_)) &&
                 ok;
        }
    }
    return ok;
}

// Reads one block of up to kWavePacketFrames samples into a new frame and hands it to the input's
// only route.
bool Transcoder::ReadWave(int index) {
    TaskInput& input = inputs_[index];
    FramePtr frame = NewFrame();
    if (frame == nullptr) {
        error_ = "out of memory";
        return false;
    }
    frame->format = input.raw.sampleFormat;
    frame->sample_rate = input.raw.sampleRate;
    frame->nb_samples = kWavePacketFrames;
    av_channel_layout_default(&frame->ch_layout, input.raw.channels);
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        error_ = "out of memory";
        return false;
    }
    const int frameBytes = input.raw.channels * av_get_bytes_per_sample(input.raw.sampleFormat);
    const int filled = input.wave->Read(frame->data[0], kWavePacketFrames * frameBytes);
    // 0 or less ends the input. This includes the -1 a source with no handler returns.
    if (filled <= 0) {
        return EndInput(index);
    }
    // Bytes are turned into whole samples. For stereo 16-bit, frameBytes is 4, so 1000 bytes give
    // 250 samples. A reply larger than the buffer is capped first.
    frame->nb_samples = std::min(filled, kWavePacketFrames * frameBytes) / frameBytes;
    frame->pts = input.samplesRead;
    input.samplesRead += frame->nb_samples;
    // The position in microseconds. At 48000 Hz, 48000 samples read give 1,000,000 µs.
    input.positionUs = input.samplesRead * AV_TIME_BASE / input.raw.sampleRate;
    // No route exists when audio is not wanted. The block is then read and dropped, so the source
    // is still drained.
    OutputStream* stream = routes_.count({index, 0}) ? routes_[{index, 0}] : nullptr;
    return stream == nullptr || stream->RawFrame(frame.get(), &error_);
}

bool Transcoder::Read(int index) {
    TaskInput& input = inputs_[index];
    if (!input.file) {
        return ReadWave(index);
    }
    // Like the converter, a read error ends the input: what was read is converted, and a file of
    // which nothing could be read fails below.
    if (av_read_frame(input.file.get(), packet_.get()) < 0) {
        return EndInput(index);
    }
    const AVStream* stream = input.file->streams[packet_->stream_index];
    // dts is preferred, and pts is used only when dts is missing.
    const int64_t timestamp = packet_->dts != AV_NOPTS_VALUE ? packet_->dts : packet_->pts;
    if (timestamp != AV_NOPTS_VALUE) {
        // Taking the maximum keeps the position from moving back when timestamps arrive out of
        // order.
        input.positionUs = std::max(input.positionUs, StreamTimeToUs(timestamp, stream, input.startUs));
    }
    const auto route = routes_.find({index, packet_->stream_index});
    const bool ok = route == routes_.end() || route->second->Packet(packet_.get(), &error_);
    // Unreferenced so the packet can be filled again by the next read.
    av_packet_unref(packet_.get());
    return ok;
}

// The progress total is the first input's container duration, capped by the duration limit. A 60 s
// file with a 10 s limit gives 10 s. With no known duration and no limit, the total is 0.
int64_t Transcoder::TotalUs() const {
    int64_t total = 0;
    if (!inputs_.empty() && inputs_[0].file && inputs_[0].file->duration != AV_NOPTS_VALUE) {
        total = inputs_[0].file->duration;
    }
    const int64_t limit = task_.settings.durationUs;
    return limit >= 0 && (total <= 0 || limit < total) ? limit : total;
}

// A source whose pictures end well before the length its file states (a damaged or cut file
// whose index survived) decodes to a short but playable output. That is not a complete
// conversion: the text says how far it got; empty when every picture stream went the distance.
std::string Transcoder::ShortSourceText() const {
    // Only video routes from files are checked, in (input, stream) order, and the first short one
    // found decides the text. For example, 3.2 s converted of an expected 10 s falls short by 6.8
    // s, more than both 1 s and 5 % of 10 s. An expected end that is unknown never counts as
    // short.
    for (const auto& [route, stream] : routes_) {
        const TaskInput& input = inputs_[route.first];
        if (!input.file || input.StreamType(route.second) != AVMEDIA_TYPE_VIDEO) {
            continue;
        }
        int64_t expectedUs = StatedStreamEndUs(input.file.get(), input.file->streams[route.second]);
        const int64_t limit = task_.settings.durationUs;
        if (limit >= 0 && expectedUs > limit) {
            expectedUs = limit;
        }
        // A picture stream that gave no picture at all covered nothing.
        const int64_t convertedUs = std::max<int64_t>(stream->SourceEndUs(), 0);
        if (EndsEarly(convertedUs, expectedUs)) {
            return ShortConversionText(convertedUs, expectedUs);
        }
    }
    return {};
}

TaskResult Transcoder::Run() {
    InstallLogCapture();
    // The muxer is created here, before ChosenStreams and AddStream, because AddStream asks it for
    // the output format.
    if (!OpenInputs() || !muxer_.Create(task_.output.FileName.toStdString(), task_.settings, &error_)) {
        return Fail(error_);
    }
    const auto chosen = ChosenStreams();
    if (chosen.empty()) {
        // An empty choice either carries the error ChosenStreams set or means no stream of a
        // wanted type exists.
        return Fail(error_.empty() ? "the input has no stream to convert" : error_);
    }
    for (const auto& [input, stream] : chosen) {
        if (!AddStream(input, stream)) {
            return Fail(error_);
        }
    }
    // Started only after every stream has been added.
    if (!muxer_.Start(&error_)) {
        return Fail(error_);
    }
    const int64_t total = TotalUs();
    for (int input = LaggingInput(); input >= 0; input = LaggingInput()) {
        // Checked before the stop request, so a stop sent while paused is seen as soon as the wait
        // returns.
        control_.WaitWhilePaused();
        if (control_.StopRequested()) {
            // The output written so far is finished off before the run reports Stopped.
            muxer_.Finish(&error_);
            return {TaskOutcome::Stopped, {}};
        }
        if (!Read(input)) {
            return Fail(error_);
        }
        control_.Progress(muxer_.WrittenUs(), total);
    }
    if (!muxer_.Finish(&error_)) {
        return Fail(error_);
    }
    // Checked after Finish, so packets flushed at the end are counted too.
    if (muxer_.PacketsWritten() == 0) {
        return Fail("nothing could be decoded from " + inputs_[0].fileName);
    }
    control_.Progress(muxer_.WrittenUs(), total);
    if (const std::string shortSource = ShortSourceText(); !shortSource.empty()) {
        // The third field marks the output as kept: it holds all of the source that could be
        // decoded.
        return {TaskOutcome::Failed, shortSource, true};
    }
    return {};
}

} // namespace

// An exception thrown by any step becomes a failed result carrying its message.
TaskResult RunTask(const TaskSpec& task, TaskControl& control) {
    try {
        return Transcoder(task, control).Run();
    } catch (const std::exception& failure) {
        return {TaskOutcome::Failed, std::string("conversion failed: ") + failure.what()};
    }
}
