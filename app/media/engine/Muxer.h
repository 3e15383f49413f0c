// The output file of a task: its streams, header, interleaved packets and trailer, and how far
// the written output has come (for progress). Worker thread.
#pragma once

#include <string>

#include "media/engine/FFmpeg.h"
#include "media/engine/OutputSettings.h"

class Muxer {
public:
    ~Muxer();

    bool Create(const std::string& fileName, const OutputSettings& settings, std::string* error);
    AVFormatContext* Context() const { return context_; }
    bool NeedsGlobalHeader() const { return (context_->oformat->flags & AVFMT_GLOBALHEADER) != 0; }

    // Opens the file and writes the header with the muxer options. Stream time bases may change.
    bool Start(std::string* error);
    // Writes a packet whose timestamps are in `timeBase`; takes the packet's data.
    bool Write(AVPacket* packet, AVRational timeBase, std::string* error);
    // Writes the trailer (also after a stop, so what was written stays readable) and closes the
    // file. False when any of it fails, the close included: a network or quota-limited file
    // system may report a lost write only then.
    bool Finish(std::string* error);

    // Microseconds of output written so far.
    int64_t WrittenUs() const { return writtenUs_; }
    int64_t PacketsWritten() const { return packetsWritten_; }

private:
    // Closes the file (flushing what is buffered) and returns the first error of that.
    int Close();

    AVFormatContext* context_ = nullptr;
    std::string fileName_;
    OptionList formatOptions_;
    double preload_ = 0;
    bool started_ = false;
    bool finished_ = false;
    int64_t writtenUs_ = 0;
    int64_t packetsWritten_ = 0;
};
