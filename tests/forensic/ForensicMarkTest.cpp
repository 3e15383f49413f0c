/*
 * Tests the forensic mark end to end. A TMarkEmbedder writes an id into synthetic luma frames in
 * place. An attack function then alters each marked frame as a copy might be altered. A
 * TMarkDetector collects the altered frames through AddFrame, and one Detect call then reports
 * whether the id was found. KeyOf builds keys from a one-byte seed, so the embedding and detecting
 * keys can be made to match or differ. A second test uses PSNR to measure how visible the mark is.
 */
#include "SyntheticLuma.h"
#include "forensic/MarkDetector.h"
#include "forensic/MarkEmbedder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

constexpr std::uint64_t Id = 0x0123456789abcdefULL;
constexpr int Frames = 24;

// Fills every byte from the seed with a fixed formula: seed 1 gives 31, 38, 45 and so on. Equal
// seeds give equal keys, and seeds 1 and 2 give different keys.
TForensicKey KeyOf(std::uint8_t seed) {
    TForensicKey key;
    for (int i = 0; i < TForensicKey::Size; ++i)
        key.Bytes[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
    return key;
}

using TAttack = std::function<TLumaFrame(const TLumaFrame&, int index)>;

// Halves each side by averaging each 2x2 block, with +2 rounding the sum to nearest; 320x180
// becomes 160x90, and an odd last row or column is dropped.
TLumaFrame Downscale2x(const TLumaFrame& in, int) {
    TLumaFrame out{in.Width / 2, in.Height / 2, {}};
    out.Pixels.resize(static_cast<std::size_t>(out.Width) * out.Height);
    for (int y = 0; y < out.Height; ++y)
        for (int x = 0; x < out.Width; ++x) {
            const std::uint8_t* p = &in.Pixels[static_cast<std::size_t>(2 * y) * in.Width + 2 * x];
            out.Pixels[static_cast<std::size_t>(y) * out.Width + x] =
                static_cast<std::uint8_t>((p[0] + p[1] + p[in.Width] + p[in.Width + 1] + 2) / 4);
        }
    return out;
}

TLumaFrame BrighterFlatter(const TLumaFrame& in, int) {
    TLumaFrame out = in;
    for (auto& v : out.Pixels)
        v = static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(0.9 * v + 25.5)), 0, 255));
    return out;
}

// 4 % off each side, the picture left at its new size.
TLumaFrame Crop4(const TLumaFrame& in, int) {
    // For 320x180, left is 12 and top is 7, leaving a 296x166 picture, so the detector sees a
    // smaller frame with its origin shifted.
    const int left = in.Width * 4 / 100, top = in.Height * 4 / 100;
    TLumaFrame out{in.Width - 2 * left, in.Height - 2 * top, {}};
    for (int y = 0; y < out.Height; ++y) {
        const auto from = in.Pixels.begin() + static_cast<std::ptrdiff_t>(y + top) * in.Width + left;
        out.Pixels.insert(out.Pixels.end(), from, from + out.Width);
    }
    return out;
}

// Fresh noise on every frame, as re-encoding leaves it.
TLumaFrame Noisy(const TLumaFrame& in, int index) {
    TLumaFrame out = in;
    // Seeding from the frame index gives different noise on each frame but the same noise on every
    // run.
    std::mt19937 random(static_cast<unsigned>(index) * 17 + 3);
    // Gaussian noise with a standard deviation of 4 grey levels, rounded and clamped to 0..255.
    std::normal_distribution<float> noise(0.0f, 4.0f);
    for (auto& v : out.Pixels)
        v = static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(v + noise(random))), 0, 255));
    return out;
}

TLumaFrame Unchanged(const TLumaFrame& in, int) {
    return in;
}

// Marks every frame with key seed 1 when `mark` is set, applies `attack`, and feeds all Frames
// frames to a detector keyed with `detectKey`. Rows are packed, so the width also serves as the
// row stride.
TForensicDetection MarkAttackDetect(int width, int height, const TAttack& attack, bool mark,
                                    std::uint8_t detectKey) {
    TMarkEmbedder embedder(KeyOf(1), Id);
    TMarkDetector detector(KeyOf(detectKey));
    for (int index = 0; index < Frames; ++index) {
        TLumaFrame frame = SyntheticFrame(width, height, index);
        if (mark)
            embedder.Embed(frame.Pixels.data(), frame.Width, frame.Width, frame.Height, {});
        const TLumaFrame suspect = attack(frame, index);
        // The detector gets the attacked frame's own size, which differs from the embedded size
        // after downscaling or cropping.
        detector.AddFrame({suspect.Pixels.data(), suspect.Width, suspect.Width, suspect.Height});
    }
    return detector.Detect();
}

} // namespace

// The id comes back through the attacks a copy meets on its way, and nothing comes back from an
// unmarked video or one marked with another key.
TEST(ForensicMarkTest, DetectsTheIdAfterAttacksAndNothingWithoutIt) {
    struct TCase {
        const char* Name;
        int Width, Height;
        TAttack Attack;
        bool Marked;
        std::uint8_t DetectKey;
        bool Found;
    };
    // The portrait case checks an odd width together with a height larger than the width. The last
    // two cases must find nothing.
    const TCase cases[] = {
        {"as embedded", 320, 180, Unchanged, true, 1, true},
        {"odd-width portrait", 181, 321, Unchanged, true, 1, true},
        {"downscaled 2x", 320, 180, Downscale2x, true, 1, true},
        {"brightness and contrast 10 %", 320, 180, BrighterFlatter, true, 1, true},
        {"cropped 4 % per side", 320, 180, Crop4, true, 1, true},
        {"noise", 320, 180, Noisy, true, 1, true},
        {"unmarked", 320, 180, Unchanged, false, 1, false},
        {"another key", 320, 180, Unchanged, true, 2, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TForensicDetection found = MarkAttackDetect(c.Width, c.Height, c.Attack, c.Marked, c.DetectKey);
        EXPECT_EQ(found.Found, c.Found)
            << found.Reason << ", false positive " << found.FalsePositive << ", sync z " << found.SyncScore;
        // A found id must be exact, with its false-positive estimate within the detector's limit.
        // A miss must have an estimate above 1e-4 and a stated reason.
        if (c.Found) {
            EXPECT_EQ(found.Id, Id);
            EXPECT_LE(found.FalsePositive, TMarkDetector::MaxFalsePositive);
        } else {
            EXPECT_GT(found.FalsePositive, 1e-4);
            EXPECT_FALSE(found.Reason.empty());
        }
    }
}

// The mark stays below what the eye sees: PSNR >= 45 dB on busy and flat pictures, weaker on flat
// ones, and a limited-range picture keeps within 16..235.
TEST(ForensicMarkTest, MarkIsFaintAndWeakerOnFlatAreas) {
    TMarkEmbedder embedder(KeyOf(1), Id);
    const TLumaFrame busy = SyntheticFrame(320, 180, 0);
    TLumaFrame busyMarked = busy;
    embedder.Embed(busyMarked.Pixels.data(), busy.Width, busy.Width, busy.Height, {});
    const TLumaFrame flat = FlatFrame(320, 180, 128);
    TLumaFrame flatMarked = flat;
    embedder.Embed(flatMarked.Pixels.data(), flat.Width, flat.Width, flat.Height, {});
    const TLumaFrame dark = FlatFrame(320, 180, 16);
    TLumaFrame darkMarked = dark;
    // A flat frame at 16 marked with the range {16, 235} may have pixels raised, but none may drop
    // below 16.
    embedder.Embed(darkMarked.Pixels.data(), dark.Width, dark.Width, dark.Height, {16, 235});

    EXPECT_NE(busyMarked.Pixels, busy.Pixels);
    EXPECT_NE(flatMarked.Pixels, flat.Pixels);
    EXPECT_GE(Psnr(busy, busyMarked), 45.0);
    // A gap of more than 3 dB means the flat frame's squared error is under about half the busy
    // frame's.
    EXPECT_GT(Psnr(flat, flatMarked), Psnr(busy, busyMarked) + 3);
    EXPECT_EQ(*std::min_element(darkMarked.Pixels.begin(), darkMarked.Pixels.end()), 16);
    EXPECT_GT(*std::max_element(darkMarked.Pixels.begin(), darkMarked.Pixels.end()), 16);
}
