// Records exchanged with the media engine: what a conversion task is given, and what its events
// carry. Plain values, free of FFmpeg, shared by the engine, the option builder and the shell.
#pragma once

#include <cstdint>
#include <vector>

#include <QRect>
#include <QString>

#include "core/FastBmp.h"

// One input of a conversion task: the file to open and extra options for opening it, in the
// converter's command-line syntax (for example "-f waveinput -ar 44100 -ac 2 -sample_fmt s16").
struct TInputOptions {
    QString FileName;
    QString OptionText;
};

// The output of a conversion task. OptionText holds the converter options ("-c:v libx264 -b:v
// 1500k …"); VideoInputHook asks for the per-frame hook, whose frames have VideoHookBitsPixel
// bits per pixel (24: B,G,R; 32: B,G,R,A).
struct TOutputOptions {
    QString FileName;
    QString OptionText;
    bool VideoInputHook = false;
    int VideoHookBitsPixel = 24;
};

// What the per-frame hook gets: a view onto the engine's copy of the decoded picture, to be drawn
// on in place, and the picture's time in microseconds from the start of the video. The view is
// valid only during the call.
//
// The hook may say which rectangles it changed (TouchedReported = true plus TouchedRects, empty
// when it changed nothing); the engine then writes back just those. A hook that reports nothing is
// handled too: the engine then finds the changed pixels itself, which costs a frame copy and a
// comparison. Either way pixels the hook leaves alone reach the encoder unchanged.
// Drawing apart from the picture: a component that can lay a drawing onto its pictures itself
// (in their own Y,U,V codes, so they never go through B,G,R and back) first asks a hook that has
// said it can (DrawsApart) a Question, with no bitmap. The hook answers Decline (it must draw on
// the picture: effects, blend modes; it is then called again the usual way), Keep (the drawing
// it made at KeptTime, which the component still holds, is what it would draw now) or NeedCanvas.
// It is then given the Canvas: HookFrame is a 32-bit bitmap of the picture's size with every byte
// 0, into which it draws the layers' colours premultiplied by their coverage, with the coverage
// in A (255 opaque), inside TouchedRects (the rest stays 0), and answers Drawn.
enum class TApartOffer { None, Question, Canvas };
enum class TApartAnswer { None, Decline, Keep, NeedCanvas, Drawn };

struct THookInfo {
    TFastBMP HookFrame;
    int64_t HookTime = 0;
    int HookTask = -1; // the encoder's task the picture belongs to; -1 from the player
    bool TouchedReported = false;
    std::vector<QRect> TouchedRects;
    bool DrawsApart = false; // set by a hook that understands the offers below, on every call
    TApartOffer ApartOffer = TApartOffer::None;
    bool DrawingKept = false; // with a Question: a drawing made at KeptTime is held
    int64_t KeptTime = 0;
    TApartAnswer ApartAnswer = TApartAnswer::None;
};
using PHookInfo = THookInfo*;

// Progress of the running task. Times are microseconds of output converted so far and in total;
// TotalTime is 0 or less when the length is unknown.
struct TProgressInfo {
    int ProgressTask = 0;
    int64_t DoneTime = 0;
    int64_t TotalTime = 0;
};
using PProgressInfo = TProgressInfo*;

// The end of one task (EndedTask ≥ 0) or of the whole run (EndedTask = -1). A task stopped by the
// user is neither completed nor failed.
//
// A failed task with OutputKept set wrote a complete, playable output that covers less than its
// source promised (a damaged or cut file whose index still gives the whole length): the output is
// left in place and FailureMessage says how far it got ("converted only 3.2 s of 10.0 s"). Without
// OutputKept a failed task's output is unusable.
struct TTerminateInfo {
    int EndedTask = -1;
    bool TaskCompleted = false;
    bool TaskFailed = false;
    QString FailureMessage;
    bool OutputKept = false;
};

// Properties of a file's first video stream as it is shown (a stream stored sideways, as phones
// record, has the sizes of its upright picture); -1 where unknown.
struct TVideoStreamInfo {
    int Width = -1;
    int Height = -1;
    int64_t BitRate = -1;
    int FrameRateNum = -1;
    int FrameRateDen = -1;
    double AspectRatio = -1; // display aspect ratio (width ÷ height as shown)
};

// Properties of a file's first audio stream; -1 where there is none or it is unknown.
struct TAudioStreamInfo {
    int Channels = -1;
    int64_t BitRate = -1;
    int SampleRate = -1;
};

enum class TMediaKind { Video, Audio };
