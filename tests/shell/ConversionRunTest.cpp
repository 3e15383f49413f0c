// The conversion run through the real media engine, driven without windows: a fake output dialog,
// the prompt recorder and a recorder in place of the power control.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "PromptRecorder.h"
#include "ShellFixtures.h"
#include "layers/ImageLayer.h"
#include "media/MediaEngine.h"
#include "platform/PowerControl.h"
#include "shell/ConversionRun.h"
#include "shell/VideoProbe.h"

namespace {

class TFakeRunView : public TRunView {
public:
    explicit TFakeRunView(const QString& folder) : choices_(DesignTimeChoices(folder)) {
        ChangeFormat(choices_, ofMp4);
    }
    TOutputChoices& Choices() override { return choices_; }
    void ShowRunning() override {
        ++Started;
        if (OnRunning) {
            OnRunning();
        }
    }
    void ShowClip(const QString& text) override { Clips << text; }
    void ShowProgress(int current, int total) override { Progress.emplace_back(current, total); }
    void Finish() override { ++Finished; }
    bool RunAborted() const override { return aborted_; }
    void SetRunAborted() override { aborted_ = true; }

    std::function<void()> OnRunning;
    int Started = 0;
    int Finished = 0;
    QStringList Clips;
    std::vector<std::pair<int, int>> Progress;

private:
    TOutputChoices choices_;
    bool aborted_ = false;
};

class TPowerRecorder : public TPowerControl {
public:
    bool Shutdown(bool restart) override {
        Requests.push_back(restart);
        return true;
    }
    std::vector<bool> Requests;
};

bool WaitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(120'000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return done();
}

// A green picture covering the middle of the frame.
TLayerPtr GreenLayer() {
    TFastBMP picture(32, 24);
    picture.FillColor(0, 255, 0);
    TFastBMP mask(32, 24);
    mask.Fill(255);
    auto image = new TImageLayer(picture, QString(), mask);
    image->X = image->Y = 50;
    image->ScaleW = image->ScaleH = 100;
    image->Opacity = 255;
    image->KeyTime = 0;
    image->AddKeyFrame();
    return TLayerPtr(image);
}

// Seconds of each stream of `file` by type ("video", "audio"), as ffprobe reads them.
std::map<QString, double> StreamSeconds(const QString& file) {
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_streams", "-of", "json", file});
    ffprobe.waitForFinished(60000);
    std::map<QString, double> seconds;
    const QJsonArray streams = QJsonDocument::fromJson(ffprobe.readAllStandardOutput())["streams"].toArray();
    for (const QJsonValue& stream : streams) {
        seconds[stream["codec_type"].toString()] = stream["duration"].toString().toDouble();
    }
    return seconds;
}

struct TRunFixture {
    TRunFixture() : encoder(LoadedEngine().NewEncoder()), decoder(LoadedEngine().NewDecoder()) {
        TRunHooks hooks;
        hooks.Options = [this] { return options; };
        hooks.OutputFolder = [this] { return outputs.path(); };
        hooks.PlaySound = [this](const QString& file) { sounds << file; };
        hooks.CloseProgram = [this] { ++closes; };
        hooks.Power = &power;
        run =
            std::make_unique<TConversionRun>(LoadedEngine(), *encoder, state, hooks, TEncoderCapabilities{});
        options.AfterDone = AfterDoneNothing;
        options.SoundPath = QStringLiteral("done.wav");
    }

    void Add(const QString& file) { state.VideoList.push_back(ProbeVideo(*decoder, file)); }

    // Starts the run and waits for its end; the names of the outputs the encoder was given.
    void RunToEnd(TFakeRunView& view) {
        run->BeginRun();
        run->StartTasks(view);
        ASSERT_EQ(view.Started, 1) << prompts.Messages.join('\n').toStdString();
        ASSERT_TRUE(WaitUntil([&] { return view.Finished > 0; }));
    }

    QStringList OutputFiles() const {
        QStringList files;
        for (const QFileInfo& file : QDir(outputs.path()).entryInfoList(QDir::Files, QDir::Name)) {
            files << file.filePath();
        }
        return files;
    }

    TPromptRecorder prompts;
    TPowerRecorder power;
    TOptionValues options;
    QStringList sounds;
    int closes = 0;
    QTemporaryDir outputs;
    TShellState state;
    std::unique_ptr<TFFEncoder> encoder;
    std::unique_ptr<TFFDecoder> decoder;
    std::unique_ptr<TConversionRun> run;
};

TEST(ConversionRunTest, VideoWithoutSoundGetsSilentTrackAndEveryOutputTheWatermark) {
    TRunFixture fixture;
    fixture.Add(GeneratedClip("video_audio.mp4"));
    fixture.Add(GeneratedClip("silent.avi"));
    fixture.Add(GeneratedClip("video_audio.mp4")); // the same name again: its own output
    InsertNewLayer(fixture.state.LayerList, GreenLayer());
    TFakeRunView view(fixture.outputs.path());

    QString silentTracks;
    view.OnRunning = [&] { silentTracks = fixture.run->SilentTrackFolder(); };
    fixture.RunToEnd(view);

    const QStringList outputs = fixture.OutputFiles();
    ASSERT_EQ(outputs.size(), 3) << outputs.join(' ').toStdString();
    EXPECT_EQ(fixture.prompts.Messages, QStringList{"Watermarking process has finished!"});
    EXPECT_EQ(fixture.sounds, QStringList(3, "done.wav"));
    ASSERT_FALSE(silentTracks.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(silentTracks)); // the run's temporary tracks are gone with it
    EXPECT_EQ(view.Progress.back(), std::make_pair(100, 100));

    const QString silentOutput = fixture.outputs.filePath("silent_(new).mp4");
    const std::map<QString, double> seconds = StreamSeconds(silentOutput);
    ASSERT_TRUE(seconds.count("audio"));
    EXPECT_NEAR(seconds.at("audio"), 3.0, 0.1); // the video's second plus two

    for (const QString& output : outputs) {
        ASSERT_TRUE(fixture.decoder->Open(output)) << output.toStdString();
        fixture.decoder->SetOutputDepth(24);
        TFastBMP frame;
        for (int sampled = 0; sampled < 25 && fixture.decoder->DecodeNextVideoFrame(); sampled += 1) {
            if (sampled % 8 != 0) {
                continue;
            }
            ASSERT_TRUE(fixture.decoder->CopyPicture(frame));
            const uint8_t* pixel = frame.Pixel(32, 24);
            EXPECT_GT(pixel[1], 200) << output.toStdString() << " frame " << sampled;
            EXPECT_LT(pixel[2], 80);
            EXPECT_LT(pixel[0], 80);
        }
    }
}

} // namespace
