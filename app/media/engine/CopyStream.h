// A stream copied packet by packet without decoding ("-c:v copy", "-c:a copy"). Worker thread.
#pragma once

#include "media/engine/OutputStream.h"

class CopyStream final : public OutputStream {
public:
    explicit CopyStream(const StreamSetup& setup) : OutputStream(setup), setup_(setup) {}
    bool Open(uint32_t tag, std::string* error);
    bool Packet(const AVPacket* packet, std::string* error) override;
    int64_t SourceEndUs() const override { return sourceEndUs_; }

private:
    StreamSetup setup_;
    AVStream* stream_ = nullptr;
    int64_t sourceEndUs_ = -1;
    PacketPtr packet_ = NewPacket();
};
