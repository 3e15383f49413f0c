/*
 * Checks the frame effects against byte tables worked out by hand for a 4 × 3 pattern frame at 24
 * and 32 bits, then the pass built on them: the old-film fade, the spread of noise, the all-zero
 * case, drawing into a preview image instead of the frame, and the pass's process-messages hook
 * and thread handling. ApplyFrameEffects takes a frame, the settings and a seeded TEffectRandom; a
 * TEffectPass holds the settings it was made with and its own generator, seeded through
 * SeedRandom. The thread tests rely on ApplyEffects waiting for a running pass and TryApplyEffects
 * skipping the frame instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>
#include <vector>

#include "layers/EffectPass.h"

namespace {

// Small enough for each effect's output to be listed byte by byte; kAlpha goes into every 32-bit
// pixel so the table test can check that no effect writes the alpha byte.
constexpr int kWidth = 4;
constexpr int kHeight = 3;
constexpr uint8_t kAlpha = 77;

// A 4 × 3 frame whose every colour byte differs from its neighbours.
TFastBMP PatternFrame(int bytesPerPixel) {
    TFastBMP frame(kWidth, kHeight, bytesPerPixel);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            for (int c = 0; c < 3; ++c) {
                // Steps of 50 across, 70 down and 30 per channel, wrapped at 256: pixel (0,0) is
                // 10, 40, 70 and pixel (1,0) is 60, 90, 120, and pixel (3,0) at 160, 190, 220 is
                // what FlipH puts first.
                frame.Pixel(x, y)[c] = static_cast<uint8_t>((x * 50 + y * 70 + c * 30 + 10) % 256);
            }
            if (bytesPerPixel == 4) {
                frame.Pixel(x, y)[3] = kAlpha;
            }
        }
    }
    return frame;
}

// Only B, G and R of each pixel, row by row, as ints, so one table serves 24- and 32-bit frames
// and alpha stays out of the comparison.
std::vector<int> ColourBytes(const TFastBMP& frame) {
    std::vector<int> bytes;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            bytes.insert(bytes.end(), frame.Pixel(x, y), frame.Pixel(x, y) + 3);
        }
    }
    return bytes;
}

struct EffectCase {
    const char* name;
    TEffectSettings settings;
    std::vector<int> expected; // B,G,R of the 4 × 3 pattern frame, row by row
};

// Default settings with one field set through a member pointer, so each table row names only the
// effect it tests; every field it is used on is an int32_t, the flips included.
TEffectSettings With(int32_t TEffectSettings::*field, int32_t value) {
    TEffectSettings settings;
    settings.*field = value;
    return settings;
}

// Expected bytes worked out from the rules by hand (a separate naive script), not by this code.
const EffectCase kEffectCases[] = {
    {"FlipH", With(&TEffectSettings::FlipH, 1), {160, 190, 220, 110, 140, 170, 60,  90,  120, 10,  40,  70,
                                                 230, 4,   34,  180, 210, 240, 130, 160, 190, 80,  110, 140,
                                                 44,  74,  104, 250, 24,  54,  200, 230, 4,   150, 180, 210}},
    {"FlipV", With(&TEffectSettings::FlipV, 1), {150, 180, 210, 200, 230, 4,   250, 24,  54,  44,  74,  104,
                                                 80,  110, 140, 130, 160, 190, 180, 210, 240, 230, 4,   34,
                                                 10,  40,  70,  60,  90,  120, 110, 140, 170, 160, 190, 220}},
    {"Lightness -100",
     With(&TEffectSettings::Lightness, -100),
     {7,   25,  43,  37,  55, 74, 68, 86,  104, 98,  116, 135, 49,  68, 86, 80, 98, 116,
      110, 128, 147, 141, 3,  21, 92, 110, 128, 122, 141, 3,   153, 15, 33, 27, 46, 64}},
    {"Lightness 180",
     With(&TEffectSettings::Lightness, 180),
     {182, 191, 200, 197, 206, 214, 211, 220, 229, 226, 235, 244, 203, 211, 220, 217, 226, 235,
      232, 241, 250, 247, 180, 189, 223, 232, 241, 238, 247, 180, 253, 186, 195, 192, 201, 210}},
    // 100 − 28·100/256 truncates to 90 (flooring would give 89).
    {"Contrast 100",
     With(&TEffectSettings::Contrast, 100),
     {0,   6,   48,  34,  76, 117, 103, 144, 186, 172, 214, 255, 62,  103, 144, 130, 172, 214,
      200, 242, 255, 255, 0,  0,   158, 200, 242, 228, 255, 0,   255, 0,   26,  12,  53,  95}},
    {"Contrast -255",
     With(&TEffectSettings::Contrast, -255),
     {127, 127, 127, 127, 127, 127, 127, 129, 129, 129, 129, 129, 127, 127, 129, 129, 129, 129,
      129, 129, 129, 129, 127, 127, 129, 129, 129, 129, 129, 127, 129, 127, 127, 127, 127, 127}},
    {"Saturation -255 gives grey",
     With(&TEffectSettings::Saturation, -255),
     {40,  40,  40,  90, 90, 90, 140, 140, 140, 190, 190, 190, 110, 110, 110, 160, 160, 160,
      210, 210, 210, 89, 89, 89, 180, 180, 180, 144, 144, 144, 109, 109, 109, 74,  74,  74}},
    {"Saturation 255",
     With(&TEffectSettings::Saturation, 255),
     {0,   40,  100, 30,  90, 150, 81,  140, 200, 130, 190, 250, 50,  110, 169, 100, 160, 220,
      150, 210, 255, 255, 0,  0,   120, 180, 240, 255, 255, 0,   255, 0,   0,   14,  74,  134}},
    {"Mosaic 1 moves up and left",
     With(&TEffectSettings::Mosaic, 1),
     {130, 160, 190, 180, 210, 240, 230, 4,   34, 230, 4,  34, 200, 230, 4,   250, 24, 54,
      44,  74,  104, 44,  74,  104, 200, 230, 4,  250, 24, 54, 44,  74,  104, 44,  74, 104}},
    {"Mosaic 2",
     With(&TEffectSettings::Mosaic, 2),
     {130, 160, 190, 130, 160, 190, 230, 4,   34, 230, 4,   34, 130, 160, 190, 130, 160, 190,
      230, 4,   34,  230, 4,   34,  200, 230, 4,  200, 230, 4,  44,  74,  104, 44,  74,  104}},
    {"Mosaic 3 cut at the edges",
     With(&TEffectSettings::Mosaic, 3),
     {250, 24, 54, 250, 24, 54,  250, 24, 54, 44,  74, 104, 250, 24, 54, 250, 24, 54,
      250, 24, 54, 44,  74, 104, 250, 24, 54, 250, 24, 54,  250, 24, 54, 44,  74, 104}},
    {"Blur 1", With(&TEffectSettings::Blur, 1), {70,  100, 130, 110, 140, 170, 157, 123, 153, 181, 131, 161,
                                                 132, 162, 128, 156, 106, 136, 133, 143, 109, 158, 88,  118,
                                                 159, 169, 119, 168, 124, 102, 131, 98,  115, 116, 100, 111}},
    {"Blur 2 (radius 2 then 1)",
     With(&TEffectSettings::Blur, 2),
     {131, 116, 142, 131, 121, 146, 124, 138, 127, 123, 142, 122, 135, 113, 137, 133, 117, 132,
      118, 122, 129, 116, 126, 124, 136, 111, 132, 126, 113, 130, 119, 118, 128, 114, 121, 127}},
    {"Sharpen 1",
     With(&TEffectSettings::Sharpen, 1),
     {0,   0,   25,  36,  73, 105, 89,  150, 179, 157, 244, 255, 66,  103, 166, 138, 198, 255,
      217, 255, 255, 255, 0,  0,   160, 184, 255, 219, 255, 0,   255, 0,   11,  0,   88,  134}},
    {"Sharpen 2",
     With(&TEffectSettings::Sharpen, 2),
     {0,   0,   12,  23,  60, 127, 110, 180, 214, 218, 246, 255, 45,  109, 143, 146, 207, 255,
      229, 255, 255, 255, 0,  0,   167, 255, 255, 255, 255, 0,   255, 0,   0,   0,   0,   89}},
    {"Emboss with the last-row rule",
     With(&TEffectSettings::Emboss, 4),
     {67,  67,  67,  67,  67, 67, 67,  195, 195, 92,  220, 220, 67,  67,  195, 67,  195, 195,
      195, 195, 195, 220, 92, 92, 102, 102, 230, 102, 230, 102, 230, 102, 102, 127, 127, 127}},
};

// The parameter is bytes per pixel; the instantiation below runs every case at 3 and at 4.
class EffectTable : public testing::TestWithParam<int> {};

TEST_P(EffectTable, EachEffectGivesTheWorkedOutBytesAndKeepsAlpha) {
    const int bytesPerPixel = GetParam();
    for (const EffectCase& effect : kEffectCases) {
        SCOPED_TRACE(effect.name);
        TFastBMP frame = PatternFrame(bytesPerPixel);
        // A fresh generator seeded with 1 for every case, so no case depends on draws left by the
        // one before.
        TEffectRandom random(1);
        ApplyFrameEffects(frame, effect.settings, random);
        EXPECT_EQ(ColourBytes(frame), effect.expected);
        // Only 32-bit frames have an alpha byte; the loop condition skips the check for 24-bit
        // ones.
        for (int y = 0; bytesPerPixel == 4 && y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                ASSERT_EQ(frame.Pixel(x, y)[3], kAlpha);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FrameDepths, EffectTable, testing::Values(3, 4));

TEST(EffectPass, OldFilmFadesTheColourByItsStrength) {
    // The last step of the old-film look alone (the scratches and the film come first, in the pass):
    // saturation with k = 5 for strength 10 and k = 230 for strength 1.
    const struct {
        int strength;
        std::vector<int> firstPixels; // B,G,R of the first two pixels
    } cases[] = {{10, {40, 40, 41, 90, 90, 91}}, {1, {13, 40, 67, 63, 90, 117}}};
    for (const auto& c : cases) {
        TFastBMP frame = PatternFrame(3);
        TEffectRandom random(1);
        ApplyFrameEffects(frame, With(&TEffectSettings::OldFilm, c.strength), random);
        const std::vector<int> bytes = ColourBytes(frame);
        EXPECT_EQ(std::vector<int>(bytes.begin(), bytes.begin() + 6), c.firstPixels) << c.strength;
    }
}

TEST(EffectPass, NoiseDrawsItsOwnOffsetForEveryChannelWithinTheAmplitude) {
    // A flat frame at 128, so each colour byte minus 128 is the offset noise gave it, and 128 − 20
    // = 108 and 128 + 19 = 147 stay clear of clipping.
    TFastBMP frame(64, 48, 4);
    frame.Fill(128);
    TEffectRandom random(7);
    ApplyFrameEffects(frame, With(&TEffectSettings::Noise, 40), random);
    std::set<int> offsets;
    int pixelsWithEqualChannels = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            const uint8_t* p = frame.Pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                offsets.insert(p[c] - 128);
            }
            // Counts pixels whose three channels got the same offset; one offset shared by all
            // three channels would make every pixel count.
            pixelsWithEqualChannels += p[0] == p[1] && p[1] == p[2];
            // The alpha byte was filled with 128 too and must stay there.
            ASSERT_EQ(p[3], 128);
        }
    }
    // Random(40) − 20 covers −20..19 and nothing else.
    EXPECT_EQ(*offsets.begin(), -20);
    EXPECT_EQ(*offsets.rbegin(), 19);
    EXPECT_EQ(offsets.size(), 40u);
    EXPECT_LT(pixelsWithEqualChannels, 20); // about 1 in 1600 by chance
}

TEST(EffectPass, AllValuesZeroLeaveTheFrameBitIdentical) {
    TEffectSettings settings;
    TEffectPass pass(settings);
    for (int bytesPerPixel : {3, 4}) {
        TFastBMP frame = PatternFrame(bytesPerPixel);
        const TFastBMP before = frame;
        // With true the pass writes into the frame itself, unlike the preview case below.
        pass.ApplyEffects(frame, true);
        EXPECT_EQ(ColourBytes(frame), ColourBytes(before));
        // The raw first row is compared as well, which for 32-bit frames also covers the alpha
        // bytes that ColourBytes leaves out.
        EXPECT_EQ(std::vector<uint8_t>(frame.Row(0), frame.Row(0) + kWidth * bytesPerPixel),
                  std::vector<uint8_t>(before.Row(0), before.Row(0) + kWidth * bytesPerPixel));
    }
}

TEST(EffectPass, PreviewDrawsIntoThePreviewImageAndLeavesTheFrame) {
    TEffectSettings settings;
    settings.Saturation = -255;
    settings.Noise = 30;
    TEffectPass pass(settings);
    // Seeded so the noise repeats: the same seed before the final pass below must give the bytes
    // the preview got.
    pass.SeedRandom(5);
    TFastBMP frame = PatternFrame(4);
    const std::vector<int> before = ColourBytes(frame);
    // With false the pass draws into its preview image, and the frame's colour bytes must stay as
    // they were.
    pass.ApplyEffects(frame, false);
    EXPECT_EQ(ColourBytes(frame), before);

    pass.SeedRandom(5);
    // A copy of the unchanged frame, so both passes start from the same pixels.
    TFastBMP final = frame;
    pass.ApplyEffects(final, true);
    EXPECT_EQ(ColourBytes(pass.PreviewImage()), ColourBytes(final));
    EXPECT_NE(ColourBytes(final), before);
}

TEST(EffectPass, IsBusyWhileItRunsAndProcessesMessagesFirst) {
    TEffectSettings settings;
    settings.Lightness = 50;
    TEffectPass pass(settings);
    int calls = 0;
    bool busyDuringCall = false;
    TFastBMP frame = PatternFrame(3);
    const std::vector<int> before = ColourBytes(frame);
    // The hook runs inside the pass, so it sees the pass marked busy.
    pass.SetProcessMessages([&] {
        ++calls;
        busyDuringCall = pass.Busy();
        // Still the untouched frame: messages are handled before any effect runs.
        EXPECT_EQ(ColourBytes(frame), before);
    });
    pass.ApplyEffects(frame, true);
    // One call per pass, and the busy mark is gone once the pass returns.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(busyDuringCall);
    EXPECT_FALSE(pass.Busy());
}

TEST(EffectPass, TryingWhileAPassRunsElsewhereSkipsTheFrame) {
    TEffectSettings settings;
    settings.Lightness = 50;
    TEffectPass pass(settings);
    // The first pass stops in its process-messages step until released; any later one goes on.
    std::atomic<int> entries{0};
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Only the first entry blocks; entries counts how many passes reached the hook, so the second
    // attempt can be shown never to have got that far.
    pass.SetProcessMessages([&] {
        if (entries.fetch_add(1) == 0) {
            entered.set_value();
            released.wait();
        }
    });
    TFastBMP workerFrame = PatternFrame(3);
    std::thread worker([&] { pass.ApplyEffects(workerFrame, true); });
    // Waits for the worker to be held in its pass; after 30 s the test fails instead of hanging,
    // and the release below still lets the worker finish.
    const bool workerInside =
        entered.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;

    TFastBMP frame = PatternFrame(3);
    const std::vector<int> before = ColourBytes(frame);
    // Tried only while the worker is held inside its pass.
    const bool ranBeside = workerInside && pass.TryApplyEffects(frame, true);
    // Read before the release: a count still at 1 means the try returned without calling the hook.
    const int entriesBeside = entries.load();
    // Released before the join, since the worker would otherwise wait forever and the join would
    // hang.
    release.set_value();
    worker.join();

    ASSERT_TRUE(workerInside);
    EXPECT_FALSE(ranBeside);
    EXPECT_EQ(entriesBeside, 1);
    EXPECT_EQ(ColourBytes(frame), before);
    EXPECT_NE(ColourBytes(workerFrame), before);
    EXPECT_TRUE(pass.TryApplyEffects(frame, true)); // free again once the first pass is over
    // Same pattern and same Lightness, so the skipped frame, processed now, matches the worker's.
    EXPECT_EQ(ColourBytes(frame), ColourBytes(workerFrame));
}

TEST(EffectPass, WaitingPassesFromTwoThreadsRunOneAfterTheOther) {
    // Noise draws from the pass's one random generator, so the n-th pass to run always gets the
    // same picture from the same frame. Passes that overlapped would interleave their draws and
    // give other pictures; passes that skipped would give fewer.
    TEffectSettings settings;
    settings.Noise = 90;
    // 150 passes on each of two threads; the single-thread run below makes the expected 300 in a
    // row from the same seed.
    constexpr int kPassesPerThread = 150;
    const TFastBMP source = [] {
        TFastBMP frame(64, 48, 3);
        frame.Fill(128);
        return frame;
    }();
    const auto runPasses = [&](TEffectPass& pass, std::vector<std::vector<int>>& results) {
        for (int i = 0; i < kPassesPerThread; ++i) {
            TFastBMP frame = source;
            pass.ApplyEffects(frame, true);
            results.push_back(ColourBytes(frame));
        }
    };

    TEffectPass oneThread(settings);
    oneThread.SeedRandom(11);
    std::vector<std::vector<int>> expected;
    runPasses(oneThread, expected);
    // A second run on the same pass continues its generator, giving pictures 151 to 300.
    runPasses(oneThread, expected);

    TEffectPass shared(settings);
    shared.SeedRandom(11);
    std::vector<std::vector<int>> first, second;
    // This thread and the other share one pass and its generator; which thread gets which picture
    // is not fixed.
    std::thread other([&] { runPasses(shared, second); });
    runPasses(shared, first);
    other.join();

    first.insert(first.end(), second.begin(), second.end());
    // Sorted, since only the set of pictures can match; their split between the two threads
    // varies.
    std::sort(first.begin(), first.end());
    std::sort(expected.begin(), expected.end());
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing every byte of 300
    // pictures.
    EXPECT_TRUE(first == expected);
}

} // namespace
