/*
 * Reads and decodes one file for the preview player. Open finds the first video and audio streams,
 * opens their decoders and decodes the first picture, keeping any sound packets read on the way.
 * Run, on the reader thread, hands over that picture and sound, then loops on NextStep, which
 * waits on the session and picks stop, seek, read or wait. Pictures enter the session queue
 * stamped with the reader's serial and sound goes to PlayerAudio. Seek arms the thresholds that
 * skip what lies before the target.
 */
#include "media/engine/PlayerSource.h"

#include <chrono>

namespace {

// How far the reader decodes ahead: enough pictures and sound to ride out a slow moment, within
// a bound on memory (decoded pictures of a large video are big).
constexpr size_t kWantedPictures = 6;
// Example for Full: 6 pictures with 300 ms of sound is enough; 32 pictures is enough whatever the
// sound; without sound, 6 pictures; with 3 s of sound queued, any one picture.
constexpr size_t kMaxPictures = 32;
constexpr int64_t kWantedSoundUs = 300000;
constexpr int64_t kMaxSoundUs = 3000000;
constexpr auto kPollInterval = std::chrono::milliseconds(10);

} // namespace

bool PlayerSource::Open(const QString& fileName) {
    std::string error;
    input_ = OpenInputFile(fileName.toStdString(), {}, &error);
    if (input_ == nullptr) {
        return false;
    }
    videoStream_ = FirstStreamOf(input_.get(), AVMEDIA_TYPE_VIDEO);
    const AVCodecParameters* video = videoStream_ < 0 ? nullptr : input_->streams[videoStream_]->codecpar;
    // No video stream, or one without a size, fails the open.
    if (video == nullptr || video->width <= 0 || video->height <= 0) {
        return false;
    }
    videoDecoder_ = OpenDecoder(input_->streams[videoStream_], &error);
    if (videoDecoder_ == nullptr) {
        return false;
    }
    audioStream_ = FirstStreamOf(input_.get(), AVMEDIA_TYPE_AUDIO);
    audioDecoder_ = audioStream_ < 0 ? nullptr : OpenDecoder(input_->streams[audioStream_], &error);
    if (audioDecoder_ == nullptr) {
        audioStream_ = -1; // sound we cannot decode: play the pictures alone
    }
    AVStream* stream = input_->streams[videoStream_];
    orientation_ = StreamOrientation(stream);
    // Seek adds this start time to every target.
    startUs_ = FileStartUs(input_.get());
    const AVRational rate = av_guess_frame_rate(input_.get(), stream, nullptr);
    if (rate.num > 0 && rate.den > 0) {
        // Example: 30000/1001 frames per second gives 1000000 × 1001 / 30000, rounded to 33367 µs;
        // an unknown rate leaves the interval as it was.
        frameIntervalUs_ = av_rescale(1000000, rate.den, rate.num);
    }
    // The first picture, decoded here so that a file without one fails to open.
    bool draining = false;
    // Reads packets until the decoder yields a picture; once the end of input has been signalled,
    // one more failed receive means the file holds no picture.
    while (avcodec_receive_frame(videoDecoder_.get(), frame_.get()) < 0) {
        if (draining) {
            return false;
        }
        if (av_read_frame(input_.get(), packet_.get()) < 0) {
            draining = true; // a short clip may hold its only pictures in the decoder
            avcodec_send_packet(videoDecoder_.get(), nullptr);
            continue;
        }
        if (packet_->stream_index == videoStream_) {
            avcodec_send_packet(videoDecoder_.get(), packet_.get());
        } else if (packet_->stream_index == audioStream_) {
            // Cloned because packet_ is reused; Run decodes these before anything else is read.
            earlySound_.push_back(PacketPtr(av_packet_clone(packet_.get())));
        }
        // Packets of other streams are only released.
        av_packet_unref(packet_.get());
    }
    firstPicture_.timeUs = PictureTime(frame_.get());
    firstPicture_.frame = NewFrame();
    av_frame_move_ref(firstPicture_.frame.get(), frame_.get());
    return true;
}

const AVCodecParameters* PlayerSource::AudioParameters() const {
    return audioStream_ < 0 ? nullptr : input_->streams[audioStream_]->codecpar;
}

int PlayerSource::ShownWidth() const {
    const AVCodecParameters* video = VideoStream()->codecpar;
    return orientation_.Shown({video->width, video->height}).width;
}

int PlayerSource::ShownHeight() const {
    const AVCodecParameters* video = VideoStream()->codecpar;
    return orientation_.Shown({video->width, video->height}).height;
}

int64_t PlayerSource::Duration() const {
    // The container's duration is in microseconds; unknown or negative gives 0.
    return input_->duration == AV_NOPTS_VALUE ? 0 : std::max<int64_t>(0, input_->duration);
}

int64_t PlayerSource::PictureTime(const AVFrame* frame) {
    const int64_t timestamp = frame->best_effort_timestamp;
    // A picture without a timestamp follows the last by one interval: last at 1000000 µs with
    // 40000 µs gives 1040000.
    const int64_t time = timestamp == AV_NOPTS_VALUE ? lastPictureUs_ + frameIntervalUs_
                                                     : StreamTimeToUs(timestamp, VideoStream(), startUs_);
    lastPictureUs_ = time;
    return time;
}

void PlayerSource::Run(PlayerSession& session, PlayerAudio* audio) {
    // PushPicture drops this picture if the session's serial no longer matches the reader's.
    PushPicture(session, std::move(firstPicture_));
    for (const PacketPtr& packet : earlySound_) {
        Decode(packet.get(), session, audio);
    }
    earlySound_.clear();
    // Set after Drain and cleared by a seek, so once the end is reached nothing more is read until
    // a seek or a stop.
    bool atEnd = false;
    while (true) {
        int64_t target = -1;
        switch (NextStep(session, audio, atEnd, &target)) {
        case Step::Stop:
            return;
        case Step::Seek:
            Seek(target);
            atEnd = false;
            break;
        case Step::Read:
            if (!ReadPacket(session, audio)) {
                Drain(session, audio);
                atEnd = true;
            }
            break;
        case Step::Wait:
            break;
        }
    }
}

PlayerSource::Step PlayerSource::NextStep(PlayerSession& session, const PlayerAudio* audio, bool atEnd,
                                          int64_t* seekTarget) {
    std::unique_lock lock(session.mutex);
    // Work is ready on a stop, a pending seek, or, before the end, room in the queues.
    const auto ready = [&] {
        return session.stop || session.seekTarget >= 0 || (!atEnd && !Full(session, audio));
    };
    if (atEnd) {
        session.changed.wait(lock, ready); // only a seek or a stop brings work now
    } else {
        // The sound output drains its queue without a word to the reader, so the reader looks
        // again every few milliseconds while it has read enough.
        session.changed.wait_for(lock, kPollInterval, ready);
    }
    // A stop wins over a pending seek.
    if (session.stop) {
        return Step::Stop;
    }
    if (session.seekTarget >= 0) {
        *seekTarget = session.seekTarget;
        session.seekTarget = -1;
        // The serial is adopted with the target in one locked step, so everything decoded after
        // the seek carries the serial Player::Seek set.
        serial_ = session.serial;
        return Step::Seek;
    }
    // A timed-out wait also lands here and checks fullness again.
    return atEnd || Full(session, audio) ? Step::Wait : Step::Read;
}

bool PlayerSource::Full(PlayerSession& session, const PlayerAudio* audio) const {
    const size_t pictures = session.pictures.size();
    // Without sound the sound side counts as full, so pictures alone decide.
    const int64_t soundUs = audio == nullptr ? kMaxSoundUs : audio->BufferedUs();
    return pictures >= kMaxPictures || (pictures >= kWantedPictures && soundUs >= kWantedSoundUs) ||
           (audio != nullptr && soundUs >= kMaxSoundUs && pictures > 0);
}

bool PlayerSource::ReadPacket(PlayerSession& session, PlayerAudio* audio) {
    // A read error (a cut or removed file) ends the pictures like the end of the file does.
    if (av_read_frame(input_.get(), packet_.get()) < 0) {
        return false;
    }
    Decode(packet_.get(), session, audio);
    av_packet_unref(packet_.get());
    return true;
}

void PlayerSource::Decode(const AVPacket* packet, PlayerSession& session, PlayerAudio* audio) {
    // A damaged packet costs its own picture or sound only.
    if (packet->stream_index == videoStream_) {
        // Sends the packet, then takes every frame the decoder can give now; a packet may give
        // none or several.
        avcodec_send_packet(videoDecoder_.get(), packet);
        TakePictures(session);
    } else if (packet->stream_index == audioStream_ && audio != nullptr) {
        avcodec_send_packet(audioDecoder_.get(), packet);
        TakeSound(session, audio);
    }
}

void PlayerSource::TakePictures(PlayerSession& session) {
    while (avcodec_receive_frame(videoDecoder_.get(), frame_.get()) >= 0) {
        QueuedPicture picture;
        picture.timeUs = PictureTime(frame_.get());
        picture.frame = NewFrame();
        av_frame_move_ref(picture.frame.get(), frame_.get());
        // Only the latest picture before the target is kept, so a seek past the last picture still
        // has one to show.
        if (picture.timeUs < skipBeforeUs_) {
            skipped_ = std::move(picture); // before the seek target
            continue;
        }
        // The first picture at or after the target ends skipping, so later pictures are not
        // compared.
        skipBeforeUs_ = -1;
        skipped_ = {};
        PushPicture(session, std::move(picture));
    }
}

void PlayerSource::TakeSound(PlayerSession& session, PlayerAudio* audio) {
    const AVStream* stream = input_->streams[audioStream_];
    while (avcodec_receive_frame(audioDecoder_.get(), frame_.get()) >= 0) {
        const int64_t timestamp = frame_->best_effort_timestamp;
        // Untimed sound continues where the previous frame ended.
        const int64_t timeUs =
            timestamp == AV_NOPTS_VALUE ? nextSoundUs_ : StreamTimeToUs(timestamp, stream, startUs_);
        const int rate = frame_->sample_rate > 0 ? frame_->sample_rate : 1;
        // Example: 1024 samples at 48000 Hz add 21333 µs; a missing rate counts as 1.
        nextSoundUs_ = timeUs + av_rescale(frame_->nb_samples, 1000000, rate);
        // soundFromUs_ is the last seek target, so Push cuts the sound before it; serial_ lets
        // Push drop the frame if a newer Flush came.
        audio->Push(frame_.get(), timeUs, soundFromUs_, serial_);
        av_frame_unref(frame_.get());
        std::lock_guard lock(session.mutex);
        // Only ever grows: the largest end seen.
        session.soundEndUs = std::max(session.soundEndUs, nextSoundUs_);
    }
}

void PlayerSource::Drain(PlayerSession& session, PlayerAudio* audio) {
    // A null packet starts draining, releasing the frames the decoder held back.
    avcodec_send_packet(videoDecoder_.get(), nullptr);
    TakePictures(session);
    if (audio != nullptr) {
        avcodec_send_packet(audioDecoder_.get(), nullptr);
        TakeSound(session, audio);
    }
    if (skipped_.frame != nullptr) {
        // Sought past the last picture: show the last one.
        PushPicture(session, std::move(skipped_));
        skipped_ = {};
    }
    skipBeforeUs_ = -1;
    QueuedPicture end;
    end.last = true;
    // Pushed after every other picture, so the end marker is last in the queue for this serial.
    PushPicture(session, std::move(end));
}

void PlayerSource::Seek(int64_t targetUs) {
    // Formats that refuse to seek go on from where they are; pictures before the target are
    // still skipped.
    av_seek_frame(input_.get(), -1, targetUs + startUs_, AVSEEK_FLAG_BACKWARD);
    // Drops frames decoded from before the jump.
    avcodec_flush_buffers(videoDecoder_.get());
    if (audioDecoder_ != nullptr) {
        avcodec_flush_buffers(audioDecoder_.get());
    }
    skipBeforeUs_ = targetUs;
    soundFromUs_ = targetUs;
    skipped_ = {};
    // An untimed picture after the seek is then not placed relative to the old position.
    lastPictureUs_ = -1;
    // Untimed sound after the seek is placed from the target.
    nextSoundUs_ = targetUs;
}

void PlayerSource::PushPicture(PlayerSession& session, QueuedPicture picture) {
    picture.serial = serial_;
    std::lock_guard lock(session.mutex);
    // A picture decoded under an older serial, because a seek was requested after the reader last
    // looked, is dropped rather than queued.
    if (picture.serial == session.serial) {
        session.pictures.push_back(std::move(picture));
        session.changed.notify_all();
    }
}
