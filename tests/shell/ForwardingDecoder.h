// A decoder and an engine that pass every call on to the real ones, for tests that watch or break
// a single call. Main thread, like the decoder they wrap.
#pragma once

#include <functional>
#include <memory>

#include "media/MediaEngine.h"

// Each override hands the call to the wrapped decoder and returns its result unchanged, so a test
// can subclass this, override only the call it watches or breaks, and leave every other call to
// the real decoder.
class TForwardingDecoder : public TFFDecoder {
public:
    // Takes ownership of the inner decoder, which must not be null because every call goes through
    // it.
    explicit TForwardingDecoder(std::unique_ptr<TFFDecoder> inner) : inner_(std::move(inner)) {}
    bool Open(const QString& fileName, const QString& formatName) override {
        return inner_->Open(fileName, formatName);
    }
    bool DecodeFrame() override { return inner_->DecodeFrame(); }
    bool DecodeNextVideoFrame() override { return inner_->DecodeNextVideoFrame(); }
    bool Seek(int64_t timeUs) override { return inner_->Seek(timeUs); }
    bool ShowKeyFrameNear(int64_t timeUs) override { return inner_->ShowKeyFrameNear(timeUs); }
    void Close() override { inner_->Close(); }
    QString ProbeReport() const override { return inner_->ProbeReport(); }
    bool IsSinglePicture() const override { return inner_->IsSinglePicture(); }
    TVideoStreamInfo FirstVideoStream() const override { return inner_->FirstVideoStream(); }
    TAudioStreamInfo FirstAudioStream() const override { return inner_->FirstAudioStream(); }
    int64_t FileDuration() const override { return inner_->FileDuration(); }
    int64_t FrameTime() const override { return inner_->FrameTime(); }
    bool EndOfStream() const override { return inner_->EndOfStream(); }
    void SetOutputDepth(int bitsPerPixel) override { inner_->SetOutputDepth(bitsPerPixel); }
    bool CopyPicture(TFastBMP& target) override { return inner_->CopyPicture(target); }

private:
    // Owned, so it is closed and destroyed together with the wrapper.
    std::unique_ptr<TFFDecoder> inner_;
};

// The real engine, except that every new decoder is wrapped by `wrap`.
class TDecoderWrappingEngine : public TMediaEngine {
public:
    using TWrap = std::function<std::unique_ptr<TFFDecoder>(std::unique_ptr<TFFDecoder>)>;
    // The inner engine is held by reference and must outlive this one. `wrap` receives ownership
    // of each new decoder and returns the one handed out, so an identity lambda leaves decoders
    // unwrapped.
    TDecoderWrappingEngine(TMediaEngine& inner, TWrap wrap) : inner_(inner), wrap_(std::move(wrap)) {}

    // Only decoders pass through `wrap_`. The other factories go straight to the inner engine
    // unless a subclass overrides them, as the fake player and scripted encoder engines do.
    std::unique_ptr<TFFDecoder> NewDecoder() override { return wrap_(inner_.NewDecoder()); }
    std::unique_ptr<TFFEncoder> NewEncoder() override { return inner_.NewEncoder(); }
    std::unique_ptr<TWaveInputAdapter> NewWaveInput() override { return inner_.NewWaveInput(); }
    std::unique_ptr<TFFPlayer> NewPlayer() override { return inner_.NewPlayer(); }
    std::unique_ptr<TWaveSound> NewWaveSound() override { return inner_.NewWaveSound(); }
    QString DefaultEncoderFor(const QString& fileName, TMediaKind kind) const override {
        return inner_.DefaultEncoderFor(fileName, kind);
    }
    bool HasEncoder(const QString& name) const override { return inner_.HasEncoder(name); }
    QString VersionText() const override { return inner_.VersionText(); }

private:
    // Not owned.
    TMediaEngine& inner_;
    TWrap wrap_;
};
