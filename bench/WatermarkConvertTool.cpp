// Converts one video the way the output dialog does, without windows, for bench/watermark_bench.py:
//   watermark_convert INPUT OUTPUT_FOLDER static|moving|tiled PNG
//     probes INPUT into a video list record, builds the MP4/H.264 options with the option builder,
//     and runs the media engine's encoder with the shared per-frame hook drawing the layers of the
//     scenario: "static" the two-line text and the PNG as a picture layer, "moving" the same with
//     key frames moving both every frame, "tiled" the text tiled over the frame at 30 degrees.
//     Prints the option text it converts with, writes OUTPUT_FOLDER/<name>_(new).mp4, then prints
//     how long the hook took in all.
//   watermark_convert --render-tiled WIDTH HEIGHT PNG
//     saves the tiled layer of "tiled" alone, with its transparency, as a full-frame picture.
//   watermark_convert --layer-geometry WIDTH HEIGHT static|moving
//     prints where the layers sit, for drawing the same watermark with other tools.
// Not part of the test run.
#include <chrono>
#include <cstdio>
#include <cstring>

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>

#include "BenchLayers.h"
#include "layers/ImageLayer.h"
#include "media/engine/Engine.h"
#include "output/EngineCapabilities.h"
#include "output/OptionBuilder.h"
#include "shell/FrameHook.h"
#include "shell/ShellState.h"
#include "shell/VideoProbe.h"

namespace {

constexpr int64_t kMoveEndUs = 10'000'000; // the moving layers reach their last key at 10 s

// Where a layer sits at the first and at the last key (percent of the frame; equal when static).
struct TTrack {
    double x0, y0, x1, y1;
};
constexpr TTrack kTextTrack{5, 20, 50, 90};
constexpr TTrack kPictureTrack{70, 5, 5, 80};
constexpr TTrack kTextStill{30, 40, 30, 40};
constexpr TTrack kPictureStill{70, 70, 70, 70};

template <class Layer> void PlaceOnTrack(Layer& layer, const TTrack& track, bool moving) {
    layer.X = track.x0;
    layer.Y = track.y0;
    if (!moving) {
        return;
    }
    layer.KeyTime = 0;
    layer.AddKeyFrame();
    layer.X = track.x1;
    layer.Y = track.y1;
    layer.KeyTime = kMoveEndUs;
    layer.AddKeyFrame();
}

// The picture as it is, opaque where its own alpha says so, unscaled.
TLayerPtr PictureLayer(const QString& pngFile, bool moving) {
    const TFastBMP none;
    auto layer = std::make_unique<TImageLayer>(none, pngFile, none);
    layer->ScaleW = layer->ScaleH = 100;
    layer->Opacity = 255;
    PlaceOnTrack(*layer, moving ? kPictureTrack : kPictureStill, moving);
    return TLayerPtr(layer.release());
}

TLayerPtr TextLayer(bool moving) {
    auto layer = TwoLineTextLayer();
    PlaceOnTrack(*layer, moving ? kTextTrack : kTextStill, moving);
    return TLayerPtr(layer.release());
}

// The two lines repeated over the whole frame, turned by 30 degrees.
TLayerPtr TiledTextLayer() {
    auto layer = TwoLineTextLayer();
    layer->Tiled = 1;
    layer->TileGap = 40;
    layer->FontSize = 24;
    layer->Opacity = 120;
    layer->RotationAngle = 30;
    layer->Rotation = 30;
    return TLayerPtr(layer.release());
}

void AddScenarioLayers(TLayerList& layers, const QString& scenario, const QString& pngFile) {
    if (scenario == QLatin1String("tiled")) {
        InsertNewLayer(layers, TiledTextLayer());
        return;
    }
    const bool moving = scenario == QLatin1String("moving");
    InsertNewLayer(layers, PictureLayer(pngFile, moving));
    InsertNewLayer(layers, TextLayer(moving));
}

// The builder's text for MP4 with H.264, its bit rate replaced by x264's fixed quality at the
// veryfast preset: the output dialog offers a bit rate or "-qscale", neither of which x264 reads
// as the benchmark's crf 23.
TOutputOptions BenchmarkOutput(TOutputChoices& choices, const TShellState& state, const TList_item& source) {
    ChangeFormat(choices, ofMp4);
    choices.VideoEncoder.Index = static_cast<int>(choices.VideoEncoder.Items.indexOf("H264"));
    TOutputOptions output =
        BuildOutputOptions(choices, source, NeedsVideoHook(state.LayerList, state.EffectSettings),
                           CapabilitiesOf(*MediaEngineInstance()));
    output.OptionText.remove(QRegularExpression(QStringLiteral(" -b:v \\S+")));
    output.OptionText += " -preset veryfast -crf 23";
    return output;
}

int Convert(const QString& input, const QString& folder, const QString& scenario, const QString& pngFile) {
    TShellState state;
    AddScenarioLayers(state.LayerList, scenario, pngFile);
    std::unique_ptr<TList_item> source = ProbeVideo(*MediaEngineInstance()->NewDecoder(), input);
    if (!source) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(input));
        return 2;
    }
    TOutputChoices choices = DesignTimeChoices(folder);
    const TOutputOptions output = BenchmarkOutput(choices, state, *source);
    std::printf("options:%s\n", qPrintable(output.OptionText));
    std::fflush(stdout);

    auto encoder = MediaEngineInstance()->NewEncoder();
    // The hook's own share of the time, to tell drawing from decoding and encoding. Written on the
    // encoder's worker, read here once the run has ended.
    std::chrono::duration<double> hookTime{0};
    int hookCalls = 0;
    encoder->SetOnVideoInputHook([&](THookInfo& info) {
        const auto start = std::chrono::steady_clock::now();
        RunFrameHook(state, info, TEffectTurn::Wait);
        hookTime += std::chrono::steady_clock::now() - start;
        ++hookCalls;
    });
    const int task = encoder->AddTask(source->FileName, BuildInputOptions(*source));
    if (task < 0 || encoder->SetOutput(task, output.FileName, output) < 0) {
        std::fprintf(stderr, "%s\n", qPrintable(encoder->LastErrorText()));
        return 2;
    }
    int result = 1;
    QEventLoop loop;
    encoder->SetOnTerminate([&](const TTerminateInfo& info) {
        if (info.EndedTask >= 0) {
            result = info.TaskCompleted ? 0 : 1;
            if (info.TaskFailed) {
                std::fprintf(stderr, "%s\n", qPrintable(info.FailureMessage));
            }
        } else {
            loop.quit();
        }
    });
    encoder->StartTask(1);
    loop.exec();
    std::printf("hook: %.3f s over %d frames\n", hookTime.count(), hookCalls);
    return result;
}

// The tiled layer drawn on black and on white: where the two differ the layer let the background
// through, which gives its coverage, and the black drawing holds its colour times that coverage.
int RenderTiled(int width, int height, const QString& pngFile) {
    TLayerList layers;
    InsertNewLayer(layers, TiledTextLayer());
    TFastBMP onBlack(width, height, 3), onWhite(width, height, 3);
    onBlack.Fill(0);
    onWhite.Fill(255);
    DrawLayers(layers, onBlack, true, 0);
    DrawLayers(layers, onWhite, true, 0);
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const uint8_t* black = onBlack.Row(y);
        const uint8_t* white = onWhite.Row(y);
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x, black += 3, white += 3) {
            const int through = (white[0] - black[0] + white[1] - black[1] + white[2] - black[2]) / 3;
            const int alpha = 255 - through;
            const auto colour = [&](int premultiplied) {
                return alpha == 0 ? 0 : std::min(255, (premultiplied * 255 + alpha / 2) / alpha);
            };
            out[x] = qRgba(colour(black[2]), colour(black[1]), colour(black[0]), alpha);
        }
    }
    return picture.save(pngFile, "PNG") ? 0 : 1;
}

// One line per layer: "text|picture x0 y0 x1 y1" in pixels of the top-left corner (for the text,
// of its first line's baseline), first and last key.
int PrintGeometry(int width, int height, const QString& scenario) {
    const bool moving = scenario == QLatin1String("moving");
    const auto print = [&](const char* name, const TTrack& track) {
        std::printf("%s %.1f %.1f %.1f %.1f\n", name, track.x0 * width / 100, track.y0 * height / 100,
                    track.x1 * width / 100, track.y1 * height / 100);
    };
    print("text", moving ? kTextTrack : kTextStill);
    print("picture", moving ? kPictureTrack : kPictureStill);
    std::printf("seconds %.1f\n", kMoveEndUs / 1e6);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv); // the text layers need Qt's fonts
    if (argc == 5 && std::strcmp(argv[1], "--render-tiled") == 0) {
        return RenderTiled(std::atoi(argv[2]), std::atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
    }
    if (argc == 5 && std::strcmp(argv[1], "--layer-geometry") == 0) {
        return PrintGeometry(std::atoi(argv[2]), std::atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: watermark_convert INPUT OUTPUT_FOLDER static|moving|tiled PNG\n"
                             "       watermark_convert --render-tiled WIDTH HEIGHT PNG\n"
                             "       watermark_convert --layer-geometry WIDTH HEIGHT static|moving\n");
        return 2;
    }
    return Convert(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                   QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
}
