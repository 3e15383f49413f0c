// How the effect dialog's preview steps through a video: starting over at the end, stepping back
// after a seek that found nothing, and giving up on a video that yields no picture.
#include <gtest/gtest.h>

#include <vector>

#include "editors/EffectPreviewPlayback.h"
#include "media/MediaEngine.h"

namespace {

// Pictures every 40 ms from 0 up to `lastPictureUs`; a negative value gives a video without any.
class TScriptedDecoder : public TFFDecoder {
public:
    explicit TScriptedDecoder(int64_t lastPictureUs) : last_(lastPictureUs) {}

    bool Open(const QString&, const QString&) override { return true; }
    bool DecodeFrame() override { return DecodeNextVideoFrame(); }
    bool DecodeNextVideoFrame() override {
        ++decodes;
        if (last_ < 0 || next_ > last_) {
            atEnd_ = true;
            time_ = -1;
            return false;
        }
        time_ = next_;
        next_ += 40'000;
        return true;
    }
    // Like a real decoder, a seek lands on the first picture at or after the time asked for.
    bool Seek(int64_t timeUs) override {
        seeks.push_back(timeUs);
        next_ = (timeUs + 39'999) / 40'000 * 40'000;
        atEnd_ = false;
        return true;
    }
    void Close() override {}
    QString ProbeReport() const override { return {}; }
    bool IsSinglePicture() const override { return false; }
    TVideoStreamInfo FirstVideoStream() const override { return {}; }
    TAudioStreamInfo FirstAudioStream() const override { return {}; }
    int64_t FileDuration() const override { return last_ + 40'000; }
    int64_t FrameTime() const override { return time_; }
    bool EndOfStream() const override { return atEnd_; }
    void SetOutputDepth(int) override {}
    bool CopyPicture(TFastBMP&) override { return time_ >= 0; }

    int decodes = 0;
    std::vector<int64_t> seeks;

private:
    int64_t last_;
    int64_t next_ = 0;
    int64_t time_ = -1;
    bool atEnd_ = false;
};

TEST(EffectPlayback, StartsOverAtTheEnd) {
    TScriptedDecoder decoder(80'000);
    int waits = 0;
    const auto wait = [&waits] { ++waits; };
    std::vector<int64_t> times;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(EffectPlayback::DecodeNextLooping(decoder, wait));
        times.push_back(decoder.FrameTime());
    }
    EXPECT_EQ(times, (std::vector<int64_t>{0, 40'000, 80'000, 0, 40'000}));
    EXPECT_EQ(decoder.seeks, (std::vector<int64_t>{0}));
    EXPECT_EQ(waits, 1);
}

TEST(EffectPlayback, GivesUpOnAVideoWithoutPictures) {
    TScriptedDecoder decoder(-1);
    int waits = 0;
    EXPECT_FALSE(EffectPlayback::DecodeNextLooping(decoder, [&waits] { ++waits; }));
    EXPECT_EQ(decoder.decodes, EffectPlayback::kDecodeAttempts);
    EXPECT_EQ(waits, EffectPlayback::kDecodeAttempts);

    TScriptedDecoder seekable(-1);
    EXPECT_FALSE(EffectPlayback::SeekAndDecode(seekable, 600'000'000));
    EXPECT_EQ(seekable.seeks.size(), 1u + EffectPlayback::kMaxStepBacks);
    // Close to the start the steps stop at the start.
    TScriptedDecoder nearStart(-1);
    EXPECT_FALSE(EffectPlayback::SeekAndDecode(nearStart, 25'000));
    EXPECT_EQ(nearStart.seeks, (std::vector<int64_t>{25'000, 15'000, 5'000, 0}));
}

TEST(EffectPlayback, ASeekPastThePicturesStepsBackUntilOneDecodes) {
    TScriptedDecoder decoder(1'000'000);
    ASSERT_TRUE(EffectPlayback::SeekAndDecode(decoder, 1'035'000));
    EXPECT_EQ(decoder.seeks, (std::vector<int64_t>{1'035'000, 1'025'000, 1'015'000, 1'005'000, 995'000}));
    EXPECT_EQ(decoder.FrameTime(), 1'000'000);

    TScriptedDecoder inside(1'000'000);
    ASSERT_TRUE(EffectPlayback::SeekAndDecode(inside, 500'000));
    EXPECT_EQ(inside.seeks.size(), 1u);
    EXPECT_EQ(inside.FrameTime(), 520'000);
}

} // namespace
