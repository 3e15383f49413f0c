// Converts one video the way the output dialog does, without windows, for bench/watermark_bench.py:
//   watermark_convert INPUT OUTPUT_FOLDER static|moving|tiled|effects|ten|timecode PNG
//     probes INPUT into the video list (without the thumbnail: the list made that when the file was
//     added) and hands it to the conversion run with the output dialog's choices set to MP4/H.264
//     into OUTPUT_FOLDER; the run builds the options, starts the media engine's encoder and draws
//     the layers from the shared per-frame hook. The layers of the scenario: "static" the two-line
//     text and the PNG as a picture layer, "moving" the same with key frames moving both every
//     frame, "tiled" the text tiled over the frame at 30 degrees, "ten" five such texts and five
//     PNGs side by side, static; "effects" draws no layer but runs the whole-frame effects
//     contrast 64, sharpen 2 and noise 40; "timecode" the two-line text alone, its second line
//     "TC {timecode}" filled in for every picture at 25 pictures a second (the tool draws its own
//     layers with those values).
//     The builder's bit rate is swapped for x264's crf 23 at the veryfast preset on the way to the
//     encoder. Prints the option text it converts with, writes OUTPUT_FOLDER/<name>_(new).mp4,
//     then prints how long the hook took in all.
//   watermark_convert --render-tiled WIDTH HEIGHT PNG
//     saves the tiled layer of "tiled" alone, with its transparency, as a full-frame picture.
//   watermark_convert --layer-geometry WIDTH HEIGHT static|moving|ten|timecode
//     prints where the layers sit, for drawing the same watermark with other tools.
// Not part of the test run.
#include <cstdio>
#include <cstring>

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>

#include "BenchEncoder.h"
#include "BenchLayers.h"
#include "layers/ImageLayer.h"
#include "media/engine/Engine.h"
#include "output/EngineCapabilities.h"
#include "output/OptionBuilder.h"
#include "output/RunView.h"
#include "pipeline/ProjectChoices.h"
#include "pipeline/ShellState.h"
#include "pipeline/VideoProbe.h"
#include "platform/UserPrompts.h"
#include "settings/OptionPreferences.h"
#include "shell/ConversionRun.h"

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
// "ten": five rows of a text on the left and a picture on the right, apart from each other.
constexpr int kTenRows = 5;
TTrack TenTextTrack(int row) {
    const double y = 4 + 19.0 * row;
    return {5, y, 5, y};
}
TTrack TenPictureTrack(int row) {
    const double y = 3 + 19.0 * row;
    return {65, y, 65, y};
}
// The effects of "effects", in the effect dialog's units.
constexpr int kContrast = 64, kSharpen = 2, kNoise = 40;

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
TLayerPtr PictureLayer(const QString& pngFile, const TTrack& track, bool moving) {
    const TFastBMP none;
    auto layer = std::make_unique<TImageLayer>(none, pngFile, none);
    layer->ScaleW = layer->ScaleH = 100;
    layer->Opacity = 255;
    PlaceOnTrack(*layer, track, moving);
    return TLayerPtr(layer.release());
}

TLayerPtr TextLayer(const TTrack& track, bool moving) {
    auto layer = TwoLineTextLayer();
    PlaceOnTrack(*layer, track, moving);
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

// The two lines, the second ending in the picture's timecode.
TLayerPtr TimecodeTextLayer() {
    auto layer = TwoLineTextLayer();
    layer->Lines = QStringList{"Lumetra watermark", "TC {timecode}"};
    PlaceOnTrack(*layer, kTextStill, false);
    return TLayerPtr(layer.release());
}

void AddScenarioLayers(TShellState& state, const QString& scenario, const QString& pngFile) {
    TLayerList& layers = state.LayerList;
    if (scenario == QLatin1String("timecode")) {
        InsertNewLayer(layers, TimecodeTextLayer());
        return;
    }
    if (scenario == QLatin1String("tiled")) {
        InsertNewLayer(layers, TiledTextLayer());
    } else if (scenario == QLatin1String("effects")) {
        state.EffectSettings.Contrast = kContrast;
        state.EffectSettings.Sharpen = kSharpen;
        state.EffectSettings.Noise = kNoise;
    } else if (scenario == QLatin1String("ten")) {
        for (int row = 0; row < kTenRows; ++row) {
            InsertNewLayer(layers, PictureLayer(pngFile, TenPictureTrack(row), false));
            InsertNewLayer(layers, TextLayer(TenTextTrack(row), false));
        }
    } else {
        const bool moving = scenario == QLatin1String("moving");
        InsertNewLayer(layers, PictureLayer(pngFile, moving ? kPictureTrack : kPictureStill, moving));
        InsertNewLayer(layers, TextLayer(moving ? kTextTrack : kTextStill, moving));
    }
}

// The output dialog as the run sees it: the choices, and the end of the run.
class TBenchRunView : public TRunView {
public:
    TBenchRunView(TOutputChoices choices, QEventLoop& loop) : choices_(std::move(choices)), loop_(loop) {}

    TOutputChoices& Choices() override { return choices_; }
    void ShowRunning() override {}
    void ShowClip(const QString&) override {}
    void ShowProgress(int, int) override {}
    void Finish() override { loop_.quit(); }
    bool RunAborted() const override { return aborted_; }
    void SetRunAborted() override { aborted_ = true; }

private:
    TOutputChoices choices_;
    QEventLoop& loop_;
    bool aborted_ = false;
};

// The run's messages go to the error output instead of message boxes; questions are answered No.
class TPrintedPrompts : public TUserPrompts {
public:
    void ShowMessage(QWidget*, const QString& text, const QString&, TPromptIcon) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    bool AskYesNo(QWidget*, const QString&, const QString&, TPromptIcon) override { return false; }
    bool OpenUrl(const QUrl&) override { return false; }
    bool ShowInFileManager(const QString&) override { return false; }
};

// The choices of the output dialog: MP4 with H.264 into `folder`, the rest as the dialog starts.
TOutputChoices Mp4H264Choices(const QString& folder) {
    TOutputChoices choices = DesignTimeChoices(folder);
    ChangeFormat(choices, ofMp4);
    choices.VideoEncoder.Index = static_cast<int>(choices.VideoEncoder.Items.indexOf("H264"));
    return choices;
}

// The builder's text with its bit rate replaced by x264's fixed quality at the veryfast preset:
// the output dialog offers a bit rate or "-qscale", neither of which x264 reads as crf 23.
QString WithX264Quality(QString optionText) {
    optionText.remove(QRegularExpression(QStringLiteral(" -b:v \\S+")));
    optionText += " -preset veryfast -crf 23";
    std::printf("options:%s\n", qPrintable(optionText));
    std::fflush(stdout);
    return optionText;
}

int Convert(const QString& input, const QString& folder, const QString& scenario, const QString& pngFile) {
    TPrintedPrompts prompts;
    SetPrompts(&prompts);
    TMediaEngine& engine = *MediaEngineInstance();
    TShellState state;
    AddScenarioLayers(state, scenario, pngFile);
    // The list made the record (and its thumbnail) when the file was added; a run starts from it.
    std::unique_ptr<TList_item> source = ProbeVideo(*engine.NewDecoder(), input, TProbeThumbnail::Skip);
    if (!source) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(input));
        return 2;
    }
    state.VideoList.push_back(std::move(source));

    std::unique_ptr<TFFEncoder> realEncoder = engine.NewEncoder();
    // LUMETRA_BENCH_FORMAT=HEVC (any format's short name): that format at its defaults, its options
    // as the builder writes them (bench/format_bench.py).
    const QString format = qEnvironmentVariable("LUMETRA_BENCH_FORMAT");
    TOutputChoices choices = Mp4H264Choices(folder);
    QString error;
    if (!format.isEmpty() && !SelectFormat(choices, format, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    std::function<QString(const QString&)> rewrite = WithX264Quality;
    if (!format.isEmpty()) {
        rewrite = [](const QString& optionText) {
            std::printf("options:%s\n", qPrintable(optionText));
            std::fflush(stdout);
            return optionText;
        };
    }
    TBenchEncoder encoder(*realEncoder, rewrite);
    TRunHooks hooks;
    hooks.Options = [] {
        TOptionValues options;
        options.AfterDone = AfterDoneNothing;
        options.SoundOn = false;
        return options;
    };
    QEventLoop loop;
    TBenchRunView view(choices, loop);
    {
        TConversionRun run(engine, encoder, state, std::move(hooks), CapabilitiesOf(engine));
        run.BeginRun();
        run.StartTasks(view);
        if (!run.IsWorking()) {
            return 2; // refused; the reason was printed
        }
        loop.exec();
    }
    SetPrompts(nullptr);
    std::printf("hook: %.3f s over %d frames\n", encoder.HookSeconds(), encoder.HookCalls());
    return view.RunAborted() ? 1 : 0;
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
    if (scenario == QLatin1String("ten")) {
        for (int row = 0; row < kTenRows; ++row) {
            print("text", TenTextTrack(row));
            print("picture", TenPictureTrack(row));
        }
    } else {
        print("text", moving ? kTextTrack : kTextStill);
        print("picture", moving ? kPictureTrack : kPictureStill);
    }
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
        std::fprintf(
            stderr,
            "usage: watermark_convert INPUT OUTPUT_FOLDER static|moving|tiled|effects|ten|timecode PNG\n"
            "       watermark_convert --render-tiled WIDTH HEIGHT PNG\n"
            "       watermark_convert --layer-geometry WIDTH HEIGHT static|moving|ten|timecode\n");
        return 2;
    }
    return Convert(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                   QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
}
