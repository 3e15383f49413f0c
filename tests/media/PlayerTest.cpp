// The preview player with generated clips, SDL's dummy sound driver and the test's event loop.
#include <atomic>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"

namespace {

// Counts what the player shows; called on the player's video thread.
class RecordingSurface : public TPlayerSurface {
public:
    void Present(const TFastBMP& picture, const TLayout&) override {
        EXPECT_EQ(picture.BytesPerPixel(), 4);
        ++presented;
    }
    void Clear() override { ++cleared; }

    std::atomic<int> presented{0};
    std::atomic<int> cleared{0};
};

// What the player reported: hook times (video thread) and state events (test thread).
struct Recorder {
    std::mutex mutex;
    std::vector<int64_t> hookTimes;
    std::vector<TPlayerState> states;
    std::vector<int64_t> positions;

    std::vector<int64_t> HookTimes() {
        std::lock_guard lock(mutex);
        return hookTimes;
    }
    size_t HookCount() {
        std::lock_guard lock(mutex);
        return hookTimes.size();
    }
    bool Saw(TPlayerState state) const {
        return std::find(states.begin(), states.end(), state) != states.end();
    }
};

constexpr uint8_t kMark[3] = {7, 200, 99}; // B, G, R drawn by the hook in the top-left corner

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("SDL_AUDIODRIVER", "dummy");
        player = Engine().NewPlayer();
        player->SetOnState([this](TPlayerState state) { recorder.states.push_back(state); });
        player->SetOnPosition([this](int64_t time) { recorder.positions.push_back(time); });
        player->SetOnVideoHook([this](THookInfo& info) {
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    std::copy(kMark, kMark + 3, info.HookFrame.Pixel(x, y));
                }
            }
            std::lock_guard lock(recorder.mutex);
            recorder.hookTimes.push_back(info.HookTime);
        });
    }

    bool WaitForState(TPlayerState state, int timeoutMs = 10000) {
        return WaitFor([&] { return recorder.Saw(state); }, timeoutMs);
    }

    RecordingSurface surface;
    Recorder recorder;
    std::unique_ptr<TFFPlayer> player;
};

bool HasMark(const TFastBMP& picture) {
    return !picture.IsEmpty() && std::equal(kMark, kMark + 3, picture.Pixel(1, 1));
}

TEST_F(PlayerTest, PlaysToTheEndWithTheHooksDrawingShown) {
    const QString clip = Fixture("h264_aac.mp4");
    ASSERT_TRUE(player->Open(clip, &surface));
    EXPECT_EQ(player->CurrentFile(), clip);
    EXPECT_FALSE(player->IsPausedOrClosed());
    EXPECT_NE(player->PlayingStreams().Video, -1);
    ASSERT_TRUE(WaitForState(TPlayerState::End));

    const std::vector<int64_t> times = recorder.HookTimes();
    ASSERT_GE(times.size(), 20u); // 25 pictures; a slow moment may drop a few
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    EXPECT_EQ(std::adjacent_find(times.begin(), times.end()), times.end());
    EXPECT_EQ(surface.presented, static_cast<int>(times.size()));
    EXPECT_EQ(player->PlayingStreams().Video, -1);
    EXPECT_EQ(player->PlayingStreams().Audio, -1);
    EXPECT_TRUE(player->IsPausedOrClosed());
    EXPECT_FALSE(recorder.positions.empty());
    TFastBMP shown;
    ASSERT_TRUE(player->CurrentPicture(shown)); // the last picture stays
    EXPECT_EQ(shown.BytesPerPixel(), 3);
    EXPECT_EQ(shown.Width(), 64);
    EXPECT_TRUE(HasMark(shown));
}

} // namespace
