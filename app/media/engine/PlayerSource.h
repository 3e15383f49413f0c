// The preview player's input: opens a file with its video and sound decoders, decodes the first
// picture up front (a file without one cannot be played), and then, on the reader thread, reads
// and decodes ahead of playback, handing pictures to the session's queue and sound to the audio
// output, and carries out seeks.
//
// Threads: Open and the stream questions on the owner thread before the reader starts; Run is the
// reader thread's body.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "media/engine/FFmpeg.h"
#include "media/engine/Orientation.h"
#include "media/engine/PlayerAudio.h"
#include "media/engine/PlayerSession.h"

class PlayerSource {
public:
    // False when the file cannot be read, has no video stream or yields no picture.
    bool Open(const QString& fileName);

    int VideoStreamIndex() const { return videoStream_; }
    int AudioStreamIndex() const { return audioStream_; }
    const AVStream* VideoStream() const { return input_->streams[videoStream_]; }
    // Null when the file has no sound.
    const AVCodecParameters* AudioParameters() const;
    Orientation PictureOrientation() const { return orientation_; }
    // The size pictures are shown at (upright).
    int ShownWidth() const;
    int ShownHeight() const;
    // Microseconds; 0 when unknown.
    int64_t Duration() const;
    // The time one picture stays on screen when nothing else says (microseconds).
    int64_t FrameIntervalUs() const { return frameIntervalUs_; }
    int64_t FirstPictureUs() const { return firstPicture_.timeUs; }

    // Reads and decodes until the session stops; `audio` is null when no sound is played.
    void Run(PlayerSession& session, PlayerAudio* audio);

private:
    enum class Step { Stop, Seek, Read, Wait };
    // What the reader does next, decided under the session's lock; `seekTarget` is set for Seek.
    Step NextStep(PlayerSession& session, const PlayerAudio* audio, bool atEnd, int64_t* seekTarget);
    // Reads one packet and decodes it; false at the end of the file (or of what can be read).
    bool ReadPacket(PlayerSession& session, PlayerAudio* audio);
    void Decode(const AVPacket* packet, PlayerSession& session, PlayerAudio* audio);
    void TakePictures(PlayerSession& session);
    void TakeSound(PlayerSession& session, PlayerAudio* audio);
    void Drain(PlayerSession& session, PlayerAudio* audio);
    void Seek(int64_t targetUs);
    void PushPicture(PlayerSession& session, QueuedPicture picture);
    bool Full(PlayerSession& session, const PlayerAudio* audio) const; // under session.mutex
    int64_t PictureTime(const AVFrame* frame);

    InputContextPtr input_;
    int videoStream_ = -1;
    int audioStream_ = -1;
    CodecContextPtr videoDecoder_;
    CodecContextPtr audioDecoder_;
    Orientation orientation_;
    int64_t frameIntervalUs_ = 40000;
    int64_t startUs_ = 0;
    FramePtr frame_ = NewFrame();
    PacketPtr packet_ = NewPacket();

    QueuedPicture firstPicture_;        // decoded by Open, queued first by Run
    std::vector<PacketPtr> earlySound_; // sound packets read before the first picture
    int serial_ = 0;                    // the seek the reader works for
    int64_t skipBeforeUs_ = -1;         // after a seek: what lies before the target is not played
    int64_t soundFromUs_ = -1;          // sound before the last seek target is not played
    QueuedPicture skipped_;             // the last picture skipped, shown when the target is past the end
    int64_t lastPictureUs_ = -1;
    int64_t nextSoundUs_ = 0;
};
