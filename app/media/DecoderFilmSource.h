// The overlay film of the old-film look, read through the media engine's decoder: the adapter the
// program hands to TEffectPass::SetFilm. FFmpeg-free (it sees only the engine's interface).
//
// Owns its decoder. Used by one thread at a time: the thread running the effect pass.
#pragma once

#include <memory>

#include <QString>

#include "core/FilmFrameSource.h"
#include "media/MediaEngine.h"

// The clip's file name inside the program's Data folder.
inline constexpr const char* kOldFilmClipName = "OldFilm.Dat";

class TDecoderFilmSource : public TFilmFrameSource {
public:
    explicit TDecoderFilmSource(std::unique_ptr<TFFDecoder> decoder) : decoder_(std::move(decoder)) {
        decoder_->SetOutputDepth(24);
    }

    // Opens the film; false when it is missing or unreadable.
    bool Open(const QString& fileName) { return decoder_->Open(fileName); }
    void Close() { decoder_->Close(); }

    bool DecodeNextPicture() override { return decoder_->DecodeNextVideoFrame(); }
    bool AtEnd() const override { return decoder_->EndOfStream(); }
    bool Rewind() override { return decoder_->Seek(0); }
    bool CopyPicture(TFastBMP& target) override { return decoder_->CopyPicture(target); }

private:
    std::unique_ptr<TFFDecoder> decoder_;
};
