/*
 * Writes a silent sound track by running an encoder on a PCM source whose read callback fills
 * every packet with 16-bit samples of value 1. WriteSilentTrack sets up one input task and an
 * output cut to the given length, then starts the encoder. The encoder's terminate callback clears
 * busy_ when it reports an EndedTask below zero. The read callback ends the data after kMaxPackets
 * packets.
 */
#include "media/SilentTrack.h"

TSilentTrackWriter::TSilentTrackWriter(TMediaEngine& engine)
    : source_(engine.NewWaveInput()), encoder_(engine.NewEncoder()) {
    source_->SetOnReadWaveData([this](uint8_t* data, int size) { return ReadWaveData(data, size); });
    encoder_->SetOnTerminate([this](const TTerminateInfo& info) {
        if (info.EndedTask < 0) {
            busy_ = false;
        }
    });
}

TSilentTrackWriter::~TSilentTrackWriter() {
    encoder_->Stop();
}

bool TSilentTrackWriter::WriteSilentTrack(const QString& path, const QString& seconds) {
    encoder_->ClearTasks();
    TInputOptions input;
    input.FileName = source_->Identity();
    input.OptionText = QStringLiteral("-f waveinput -ar 44100 -ac 2 -sample_fmt s16");
    const int task = encoder_->AddTask(input.FileName, input);
    if (task < 0) {
        return false;
    }
    TOutputOptions output;
    output.FileName = path;
    output.OptionText = QStringLiteral("-t ") + seconds;
    if (encoder_->SetOutput(task, path, output) < 0) {
        encoder_->RemoveTask(task);
        return false;
    }
    // Resetting the count lets every run hand out up to kMaxPackets packets again.
    packetsRequested_ = 0;
    busy_ = true;
    if (encoder_->StartTask(1) < 0) {
        busy_ = false;
        return false;
    }
    return true;
}

// Samples of value 1 rather than 0, on every channel.
int TSilentTrackWriter::ReadWaveData(uint8_t* data, int size) {
    if (++packetsRequested_ > kMaxPackets) {
        return -1;
    }
    auto* samples = reinterpret_cast<int16_t*>(data);
    // Each sample takes 2 bytes, so a 4096-byte packet gets 2048 samples, which is 1024 stereo
    // frames.
    std::fill(samples, samples + size / 2, int16_t{1});
    return size;
}
