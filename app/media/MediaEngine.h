// The media engine as the rest of the program sees it: a decoder for probing and single frames, an
// encoder that runs conversion tasks on a worker thread, the preview player, and the PCM source
// behind the "waveinput" input format. The engine lives in a plugin library in the program's Data folder (see
// MediaLibrary.h); this header is all a caller needs and carries no FFmpeg types.
//
// Ownership: objects made by TMediaEngine::New… belong to the caller (std::unique_ptr). The engine
// itself lives as long as the process.
#pragma once

#include <functional>
#include <memory>

#include "media/MediaTypes.h"

// Opens one file at a time and hands out its description and its pictures. Used from one thread
// at a time (the main thread in the program).
class TFFDecoder {
public:
    virtual ~TFFDecoder() = default;

    // Opens a file; an empty formatName detects the format. Fails (false) for files that cannot
    // be read or have no video stream; any file open before is closed first.
    virtual bool Open(const QString& fileName, const QString& formatName = {}) = 0;
    // Decodes the next frame: a picture when the file has video, else a block of sound.
    virtual bool DecodeFrame() = 0;
    // Decodes the next picture. At the end of the stream it returns false and sets EndOfStream().
    virtual bool DecodeNextVideoFrame() = 0;
    // Moves to a time in microseconds from the start; the next decoded picture is the first one
    // shown at or after that time (or the last one before it, past the end).
    virtual bool Seek(int64_t timeUs) = 0;
    // For a seek drag: makes the picture of the key frame nearest `timeUs` the current one, which
    // costs one picture's decoding at most (none for a key frame shown lately). The next decoded
    // picture is the one after it. False when the file has no index of its key frames or that
    // picture does not decode: the decoder is then positioned as by Seek(timeUs).
    virtual bool ShowKeyFrameNear(int64_t timeUs) {
        Seek(timeUs);
        return false;
    }
    virtual void Close() = 0;

    // Text description of the open file, lines ending in "\r" (see ProbeReport.h for its lines).
    virtual QString ProbeReport() const = 0;
    // True when the file holds a single still picture (a photo), not a video.
    virtual bool IsSinglePicture() const = 0;
    virtual TVideoStreamInfo FirstVideoStream() const = 0;
    virtual TAudioStreamInfo FirstAudioStream() const = 0;
    // Duration of the file in microseconds; -1 when unknown.
    virtual int64_t FileDuration() const = 0;

    // Time of the current picture in microseconds from the start; negative while there is none.
    virtual int64_t FrameTime() const = 0;
    virtual bool EndOfStream() const = 0;
    // 24 (B,G,R) or 32 (B,G,R,A) bits per pixel for CopyPicture.
    virtual void SetOutputDepth(int bitsPerPixel) = 0;
    // The current picture into `target`, which takes its size; false while there is no picture.
    virtual bool CopyPicture(TFastBMP& target) = 0;
};

// Conversion tasks, run one after another on the encoder's worker thread. Every call is made from
// the thread that created the encoder (the main thread); the progress and termination handlers
// run there too, posted through its Qt event loop. The hook runs beside the worker, on one
// drawing thread per task (started by the worker), one picture at a time and in order.
class TFFEncoder {
public:
    virtual ~TFFEncoder() = default;

    // Each returns the task index (≥ 0) or a negative number with LastErrorText() set.
    virtual int AddTask(const QString& fileName, const TInputOptions& input) = 0;
    virtual int AddInput(int task, const QString& fileName, const TInputOptions& input) = 0;
    // Parses the output option text; options it cannot honour fail here, with the reason.
    virtual int SetOutput(int task, const QString& fileName, const TOutputOptions& output) = 0;
    virtual void ClearTasks() = 0;
    virtual void RemoveTask(int task) = 0;
    virtual int TaskCount() const = 0;
    virtual TOutputOptions OutputOptions(int task) const = 0;
    virtual QString LastErrorText() const = 0;

    // Starts the worker. Tasks run one at a time whatever `concurrentTasks` asks. Negative when
    // already working or when there is no task.
    virtual int StartTask(int concurrentTasks = 1) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Stops the run and returns once the worker has ended; the stopped task ends neither
    // completed nor failed, and the end-of-run event follows.
    virtual void Stop() = 0;
    // True from StartTask until Stop returns or the end-of-run event (EndedTask -1) is handled;
    // that event's handler already sees false and may start the next run. Events of a run that
    // was stopped and followed by a new start before they arrived are dropped.
    virtual bool IsWorking() const = 0;
    virtual bool IsPaused() const = 0;
    // 0 idle, 1 lowest, 2 below normal, 3 normal, 4 above normal, 5 highest; mapped to nice
    // levels of the worker thread. The worker takes its level before it opens a task's codecs, so
    // the codec threads and the drawing thread it starts inherit it; a change during a run reaches
    // the worker at once and the other threads with the next task. A level the user may not take is ignored.
    virtual void SetThreadPriority(int priority) = 0;
    virtual int ThreadPriority() const = 0;

    // Setting a handler to nullptr detaches it. The hook is called under the encoder's lock, so
    // detaching it waits for a call in progress to return.
    virtual void SetOnVideoInputHook(std::function<void(THookInfo&)> hook) = 0;
    virtual void SetOnProgress(std::function<void(const TProgressInfo&)> handler) = 0;
    virtual void SetOnTerminate(std::function<void(const TTerminateInfo&)> handler) = 0;
};

// Where the preview player shows its pictures: the shell's display panel implements it. Present
// and Clear are called on the player's video thread; the surface copies what it needs before
// returning and repaints itself on its own thread. Neither may wait for the player's owner thread
// (Stop(true) there waits for the video thread).
class TPlayerSurface {
public:
    virtual ~TPlayerSurface() = default;

    // How the picture is fitted: `AspectRatio` is the display aspect (0: the video's own),
    // `ScreenWidth` × `ScreenHeight` the picture's size in the panel (0 × 0: fit the panel).
    struct TLayout {
        double AspectRatio = 0;
        int ScreenWidth = 0;
        int ScreenHeight = 0;
    };
    // The picture to show now (32-bit B,G,R,A, watermarks drawn), valid only during the call.
    virtual void Present(const TFastBMP& picture, const TLayout& layout) = 0;
    // Nothing is shown any more (the player stopped or opened another file).
    virtual void Clear() = 0;
};

// Play follows Open; End comes once the last picture has had its time and the sound has played
// out. Step is never reported by this player (it has no single-picture stepping).
enum class TPlayerState { Play, Pause, Resume, Step, Stop, End };

// What OnFileOpen reports; the handler may change the screen size the player proposes.
struct TPlayerFileInfo {
    int64_t Duration = 0; // microseconds; 0 when unknown
    int FrameWidth = 0;   // the picture as shown (upright)
    int FrameHeight = 0;
    int ScreenWidth = 0; // 0 × 0: fit the surface
    int ScreenHeight = 0;
};

// The streams being played; both -1 while nothing plays (closed, stopped or played to the end).
// Audio is -1 also while a file plays without sound (it has none, or no sound device opened).
struct TPlayingStreams {
    int Video = -1;
    int Audio = -1;
};

// Plays one file at a time in real time with its sound, the sound's clock leading: pictures that
// are late are dropped rather than let the picture drift from the sound. A file without sound
// (or a machine without a sound device) plays against the wall clock.
//
// Every call is made from the thread that created the player (the main thread). OnFileOpen runs
// inside Open, before playback starts; OnPosition (periodically while playing) and OnState run on
// that thread too, posted through its Qt event loop; events of a file stopped or replaced before
// they arrive are dropped. OnVideoHook runs on the player's video thread for every picture shown,
// before it is shown (pictures dropped to keep time are not handed to it); its HookFrame has
// HookBitsPerPixel bits per pixel, and what it draws is what the surface and CurrentPicture get.
class TFFPlayer {
public:
    virtual ~TFFPlayer() = default;

    // Stops what plays, opens `fileName` and starts playing it onto `surface` (borrowed; it must
    // outlive playback, i.e. until Stop(true) or the player's destruction). False when the file
    // cannot be played; then nothing plays.
    virtual bool Open(const QString& fileName, TPlayerSurface* surface) = 0;
    // The file last opened (also after it stopped or ended).
    virtual QString CurrentFile() const = 0;
    // True when no file plays or playback is paused.
    virtual bool IsPausedOrClosed() const = 0;
    virtual TPlayingStreams PlayingStreams() const = 0;

    // Both do nothing while nothing plays (closed, stopped or ended).
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Stops playback and clears the surface; the Stop event follows when a file was open (also
    // after it ended). With `wait` returns only once the player's threads have ended; without,
    // they end on their own within a picture's time and the hook may run once more meanwhile.
    virtual void Stop(bool wait) = 0;
    // Jumps to a time in microseconds from the start (also while paused: the picture there is
    // shown and playback stays paused). A time past the end shows the last picture and ends.
    // Does nothing while nothing plays.
    virtual void Seek(int64_t timeUs) = 0;
    // The picture being shown, watermarks included, into `target` (24-bit B,G,R, which takes its
    // size); false while nothing is shown. After the end the last picture stays shown.
    virtual bool CurrentPicture(TFastBMP& target) const = 0;

    virtual void SetLayout(const TPlayerSurface::TLayout& layout) = 0;
    virtual TPlayerSurface::TLayout Layout() const = 0;
    // 0 (silent) … 240 (the sound as recorded), linear.
    virtual void SetAudioVolume(int volume) = 0;
    virtual int AudioVolume() const = 0;
    virtual void SetMute(bool mute) = 0;
    virtual bool Mute() const = 0;
    // 24 or 32 bits per pixel for the hook's frames (32 by default).
    virtual void SetHookBitsPerPixel(int bitsPerPixel) = 0;

    // Setting a handler to nullptr detaches it; detaching the hook waits for a call in progress
    // to return. Like the surface, the hook must not wait for the owner thread.
    virtual void SetOnFileOpen(std::function<void(TPlayerFileInfo&)> handler) = 0;
    virtual void SetOnPosition(std::function<void(int64_t timeUs)> handler) = 0;
    virtual void SetOnState(std::function<void(TPlayerState)> handler) = 0;
    virtual void SetOnVideoHook(std::function<void(THookInfo&)> hook) = 0;
};

// A source of PCM samples for inputs opened with "-f waveinput": the input's file name is this
// source's Identity(), its sample layout comes from the input options (-ar, -ac, -sample_fmt), and
// every packet of 1024 sample frames is asked from the handler on the encoder's worker thread. The
// handler fills `size` bytes and returns how many it filled, or -1 at the end of the data.
class TWaveInputAdapter {
public:
    virtual ~TWaveInputAdapter() = default;
    virtual QString Identity() const = 0;
    // Set before the task starts; not changed while it runs.
    virtual void SetOnReadWaveData(std::function<int(uint8_t* data, int size)> handler) = 0;
};

// Plays a wave file through the sound device without waiting for it (the completion sound). A new
// sound replaces the one playing; destroying the player silences it. Main thread.
class TWaveSound {
public:
    virtual ~TWaveSound() = default;
    // False when the file cannot be read or no sound device opens.
    virtual bool Play(const QString& waveFile) = 0;
};

class TMediaEngine {
public:
    virtual ~TMediaEngine() = default;
    virtual std::unique_ptr<TFFDecoder> NewDecoder() = 0;
    virtual std::unique_ptr<TFFEncoder> NewEncoder() = 0;
    virtual std::unique_ptr<TWaveInputAdapter> NewWaveInput() = 0;
    // Every call of the player is made from the thread that creates it.
    virtual std::unique_ptr<TFFPlayer> NewPlayer() = 0;
    virtual std::unique_ptr<TWaveSound> NewWaveSound() = 0;

    // The encoder FFmpeg would use for a file of this name (by its extension) and kind, e.g.
    // "mpeg4", "libmp3lame", "aac"; empty when the muxer, its default codec or an encoder for it
    // is missing from this FFmpeg build.
    virtual QString DefaultEncoderFor(const QString& fileName, TMediaKind kind) const = 0;
    virtual bool HasEncoder(const QString& name) const = 0;
    // Versions of the libraries in use, e.g. for an about box.
    virtual QString VersionText() const = 0;
};

// The entry point the plugin exports (resolved by name by MediaLibrary).
extern "C" {
using TMediaEngineEntry = TMediaEngine* (*)();
}
inline constexpr const char* kMediaEngineEntryName = "LumetraMediaEngine";
