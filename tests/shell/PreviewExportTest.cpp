// What the preview shows is what the conversion writes: the engine's player and encoder run the
// same frame hook over generated clips carrying a text, a picture and a shape layer with key
// frames and a random effect, and the hooked frames at equal times are byte-identical.
#include <gtest/gtest.h>

#include <map>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ShellFixtures.h"
#include "layers/ImageLayer.h"
#include "layers/SignLayer.h"
#include "layers/TextLayer.h"
#include "media/MediaEngine.h"
#include "pipeline/FrameHook.h"

namespace {

constexpr int64_t kSecond = 1'000'000;

bool WaitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(60'000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return done();
}

class TNoSurface : public TPlayerSurface {
public:
    void Present(const TFastBMP&, const TLayout&) override {}
    void Clear() override {}
};

TLayerPtr TextLayer() {
    auto text = new TTextLayer({QStringLiteral("Lumetra"), QStringLiteral("two")});
    text->X = 5;
    text->Y = 10;
    text->TextColor = qRgb(255, 255, 255);
    text->FontName = QStringLiteral("DejaVu Sans");
    text->FontSize = 12;
    text->Opacity = 255;
    text->ScaleW = text->ScaleH = 100;
    text->AlignLeft = true;
    text->KeyTime = 0;
    text->AddKeyFrame();
    text->X = 40;
    text->Opacity = 120;
    text->KeyTime = kSecond;
    text->AddKeyFrame();
    return TLayerPtr(text);
}

TLayerPtr PictureLayer() {
    TFastBMP picture(12, 10);
    picture.FillColor(0, 200, 255);
    TFastBMP mask(12, 10);
    mask.Fill(255);
    auto image = new TImageLayer(picture, QString(), mask);
    image->ScaleW = image->ScaleH = 100;
    image->Opacity = 255;
    image->KeyTime = 0;
    image->AddKeyFrame();
    image->X = 70;
    image->Rotation = 30;
    image->RotationAngle = 30;
    image->KeyTime = kSecond;
    image->AddKeyFrame();
    return TLayerPtr(image);
}

TLayerPtr ShapeLayer() {
    const auto at = [](double x, double y) {
        return TFixedPoint{static_cast<int32_t>(x * 65536), static_cast<int32_t>(y * 65536)};
    };
    auto shape = new TSignLayer(skRectangle);
    shape->X = shape->Y = 50;
    shape->Opacity = 255;
    shape->LineWidth = 2;
    shape->LineColor = qRgb(255, 0, 0);
    shape->FillColor = qRgb(0, 0, 255);
    shape->Points = {at(10, 30), at(30, 44)};
    shape->KeyTime = 0;
    shape->AddKeyFrame();
    shape->Points = {at(30, 30), at(60, 44)};
    shape->Opacity = 60;
    shape->KeyTime = kSecond;
    shape->AddKeyFrame();
    return TLayerPtr(shape);
}

using TFramesByTime = std::map<int64_t, TFastBMP>;

// The hook both components run, seeding the random effects by the frame's time so that a frame
// the player drops to keep time does not shift the noise of the frames after it.
std::function<void(THookInfo&)> RecordingHook(TShellState& state, TEffectTurn turn, TFramesByTime& frames) {
    return [&state, turn, &frames](THookInfo& info) {
        state.EffectPass.SeedRandom(static_cast<uint64_t>(info.HookTime) + 1);
        RunFrameHook(state, info, turn);
        frames[info.HookTime] = info.HookFrame;
    };
}

class PreviewExport : public testing::TestWithParam<const char*> {};

// Clips whose pictures the player and the conversion could read differently: plain, HDR that
// both must tone-map alike, and full-range BT.709 that both must read by its tags.
INSTANTIATE_TEST_SUITE_P(Clips, PreviewExport,
                         testing::Values("video_audio.mp4", "hlg240.mp4", "fullrange240.mp4"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return QString(info.param).remove(QRegularExpression("[^a-z0-9]")).toStdString();
                         });

TEST_P(PreviewExport, PlayerAndEncoderHookTheSameFrames) {
    TShellState state;
    InsertNewLayer(state.LayerList, TextLayer());
    InsertNewLayer(state.LayerList, PictureLayer());
    InsertNewLayer(state.LayerList, ShapeLayer());
    state.EffectSettings.Noise = 40;
    state.EffectSettings.Contrast = 30;
    state.EffectSettings.FlipH = 1;
    const QString clip = GeneratedClip(GetParam());

    TFramesByTime played;
    TNoSurface surface;
    auto player = LoadedEngine().NewPlayer();
    bool ended = false;
    player->SetOnState([&ended](TPlayerState s) { ended = ended || s == TPlayerState::End; });
    player->SetOnVideoHook(RecordingHook(state, TEffectTurn::SkipWhenBusy, played));
    player->SetMute(true);
    ASSERT_TRUE(player->Open(clip, &surface));
    ASSERT_TRUE(WaitUntil([&] { return ended; }));
    player->SetOnVideoHook(nullptr);
    player->Stop(true);

    TFramesByTime converted;
    QTemporaryDir folder;
    const QString output = folder.filePath("out.avi");
    auto encoder = LoadedEngine().NewEncoder();
    bool finished = false;
    encoder->SetOnTerminate(
        [&finished](const TTerminateInfo& info) { finished = finished || info.EndedTask < 0; });
    encoder->SetOnVideoInputHook(RecordingHook(state, TEffectTurn::Wait, converted));
    const int task = encoder->AddTask(clip, {clip, {}});
    ASSERT_GE(encoder->SetOutput(task, output, {output, " -c:v mpeg4 -qscale 2", true, 32}), 0);
    ASSERT_GE(encoder->StartTask(), 0);
    ASSERT_TRUE(WaitUntil([&] { return finished; }));
    encoder->SetOnVideoInputHook(nullptr);

    ASSERT_EQ(converted.size(), 25u);
    for (const TLayerPtr& layer : state.LayerList) {
        EXPECT_FALSE(layer->TouchedArea.isEmpty()) << "layer kind " << layer->Kind << " drew nothing";
    }
    int compared = 0;
    for (const auto& [time, frame] : played) {
        const auto match = converted.find(time);
        ASSERT_NE(match, converted.end()) << "the player hooked a time the encoder did not: " << time;
        const TFastBMP& other = match->second;
        ASSERT_EQ(frame.Width(), other.Width());
        ASSERT_EQ(frame.Height(), other.Height());
        ASSERT_EQ(frame.BytesPerPixel(), other.BytesPerPixel());
        for (int y = 0; y < frame.Height(); ++y) {
            ASSERT_EQ(0, std::memcmp(frame.Row(y), other.Row(y), frame.Width() * frame.BytesPerPixel()))
                << "row " << y << " at " << time << " µs";
        }
        ++compared;
    }
    // The player may drop a late frame, but most of a one-second clip is shown.
    EXPECT_GE(compared, 10);
}

} // namespace
