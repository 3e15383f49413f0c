// One video of the list to convert, with what probing found out about it. Filled by the video list
// when a file is added; read by the option builder, the preview, the editors and the video
// information window; the conversion run marks how far it got with it. Plain data, main thread
// only; the record owns its thumbnail.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "core/FastBmp.h"

// How far the last conversion run got with a video; the list shows it beside the video.
struct TVideoRunState {
    enum TStage { NotRun, Waiting, Converting, Done, Failed, Stopped };
    TStage Stage = NotRun;
    int Percent = -1;         // while converting: 0 … 100; -1 while the video's length is unknown
    QString Reason;           // why it failed, as the encoder said it
    int64_t OutputBytes = -1; // once done: the output file's size; -1 when unknown
};

struct TList_item {
    bool Selected = false;    // exactly the record at SelectedVideo has it set
    TFastBMP Thumbnail;       // 100 × 80, the frame at 10 % of the duration with black borders
    QString ShortName;        // ShortenPath(FileName, 45)
    QString FileName;         // full path
    QString DurationText;     // "HH:MM:SS" from the probe report
    QString FileSizeText;     // e.g. "12.34 MB"
    QString FormatName;       // input format forced when opening; empty (detected)
    QString FrameRateText;    // frame rate formatted "#.##"
    QString VideoBitrateText; // kbit/s
    QString AudioBitrateText; // kbit/s, "128" when unknown
    int AudioChannels = -1;   // -1 without an audio stream
    float AspectRatio = -1;   // display aspect ratio, -1 when unknown
    QString AudioCodec;       // codec word, e.g. "aac"; empty without audio
    QString VideoCodec;       // codec word, e.g. "h264"
    int Width = 0;
    int Height = 0;
    int64_t Duration = -1;      // microseconds, -1 when unknown
    double FramesPerSecond = 0; // the video stream's frame rate; 0 when unknown
    QString StartTimecode;      // "HH:MM:SS:FF" the source's first picture carries; empty: none
    TVideoRunState RunState;    // set by the conversion run
};

// The videos to convert, in the order added.
using TVideoList = std::vector<std::unique_ptr<TList_item>>;
