#include "media/engine/Engine.h"

#include <cstdlib>

#include <SDL.h>

#include "media/engine/Decoder.h"
#include "media/engine/Encoder.h"
#include "media/engine/FFmpeg.h"
#include "media/engine/Player.h"
#include "media/engine/WaveInput.h"
#include "media/engine/WaveSound.h"

namespace {

class Engine final : public TMediaEngine {
public:
    Engine() {
        InstallLogCapture();
        // SDL would otherwise catch SIGINT and SIGTERM when its audio starts, and the program
        // could no longer be ended by them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // SVT-AV1 prints its whole configuration on the error output unless told otherwise: errors
        // only, unless the user's environment asks for more. Set before any encoder thread exists.
        setenv("SVT_LOG", "1", 0);
    }

    std::unique_ptr<TFFDecoder> NewDecoder() override { return std::make_unique<Decoder>(); }
    std::unique_ptr<TFFEncoder> NewEncoder() override { return std::make_unique<Encoder>(); }
    std::unique_ptr<TWaveInputAdapter> NewWaveInput() override {
        return std::make_unique<WaveInputAdapter>();
    }
    std::unique_ptr<TFFPlayer> NewPlayer() override { return std::make_unique<Player>(); }
    std::unique_ptr<TWaveSound> NewWaveSound() override { return std::make_unique<WaveSound>(); }

    QString DefaultEncoderFor(const QString& fileName, TMediaKind kind) const override {
        const std::string name = fileName.toStdString();
        const AVOutputFormat* muxer = av_guess_format(nullptr, name.c_str(), nullptr);
        if (muxer == nullptr) {
            return {};
        }
        const AVMediaType type = kind == TMediaKind::Video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
        const AVCodecID codec = av_guess_codec(muxer, nullptr, name.c_str(), nullptr, type);
        const AVCodec* encoder = codec == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(codec);
        return encoder == nullptr ? QString() : QString::fromLatin1(encoder->name);
    }

    bool HasEncoder(const QString& name) const override {
        return avcodec_find_encoder_by_name(name.toStdString().c_str()) != nullptr;
    }

    QString VersionText() const override {
        SDL_version sdl{};
        SDL_GetVersion(&sdl);
        return QStringLiteral("FFmpeg %1, SDL %2.%3.%4")
            .arg(QString::fromLatin1(av_version_info()))
            .arg(sdl.major)
            .arg(sdl.minor)
            .arg(sdl.patch);
    }
};

} // namespace

TMediaEngine* MediaEngineInstance() {
    static Engine engine;
    return &engine;
}
