/*
 * Exercises the old-film effect through its scratch list, through a TEffectPass that lays a film
 * over each frame, and through the overlay's multiply and stretch. TSyntheticFilm and TBrokenFilm
 * serve as frame sources. The synthetic one yields one uniform shade per picture and counts
 * decodes and rewinds. The broken one never decodes. This way the pass's picture stepping,
 * wrapping and giving up can be read off the frame and the counters. Scratches are checked frame
 * by frame against their previous drift and life, and statistically for how they break up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "layers/Compositing.h"
#include "layers/EffectPass.h"
#include "layers/FilmOverlay.h"

namespace {

// A film of uniformly grey pictures whose shades tell which picture was laid over the frame.
class TSyntheticFilm : public TFilmFrameSource {
public:
    // next_ is the index the next decode will take. current_ stays −1 until the first successful
    // decode, so CopyPicture fails before any picture exists.
    explicit TSyntheticFilm(std::vector<uint8_t> shades) : shades_(std::move(shades)) {}

    // Every call counts, failing ones too. Running past the last shade sets atEnd_ and leaves
    // current_ on the last picture decoded.
    bool DecodeNextPicture() override {
        ++decodeCalls;
        if (next_ >= static_cast<int>(shades_.size())) {
            atEnd_ = true;
            return false;
        }
        current_ = next_++;
        return true;
    }
    bool AtEnd() const override { return atEnd_; }
    // Rewind resets next_ and atEnd_ but not current_, so the picture decoded last can still be
    // copied until a new decode succeeds.
    bool Rewind() override {
        ++rewinds;
        next_ = 0;
        atEnd_ = false;
        return true;
    }
    // Each picture is 6×4 and one shade, so however it is stretched over a larger frame, the shade
    // read back is the picture's own.
    bool CopyPicture(TFastBMP& target) override {
        if (current_ < 0) {
            return false;
        }
        target.SetSize(6, 4);
        target.Fill(shades_[current_]);
        return true;
    }

    int decodeCalls = 0;
    int rewinds = 0;

private:
    std::vector<uint8_t> shades_;
    int next_ = 0;
    int current_ = -1;
    bool atEnd_ = false;
};

// A damaged film: nothing ever decodes, whether or not it claims to have reached its end.
class TBrokenFilm : public TFilmFrameSource {
public:
    // claimsEnd decides what AtEnd reports. The test can then cover a source that says it has
    // ended and one that says it has not, neither ever decoding.
    explicit TBrokenFilm(bool claimsEnd) : claimsEnd_(claimsEnd) {}
    bool DecodeNextPicture() override {
        ++decodeCalls;
        return false;
    }
    bool AtEnd() const override { return claimsEnd_; }
    bool Rewind() override { return true; }
    bool CopyPicture(TFastBMP&) override { return false; }
    int decodeCalls = 0;

private:
    bool claimsEnd_;
};

// Every byte is 255, alpha included on four-byte frames. A multiply over it then returns the film
// itself, and untouched bytes can be checked against 255.
TFastBMP WhiteFrame(int width, int height, int bytesPerPixel = 3) {
    TFastBMP frame(width, height, bytesPerPixel);
    frame.Fill(255);
    return frame;
}

TEST(OldFilm, ScratchesDriftAndAreRenewedWhenTheyDieSoTheirNumberStays) {
    TEffectRandom random(11);
    TOldFilm oldFilm(random);
    TFastBMP frame = WhiteFrame(64, 48);
    // The first Apply fills the list with four scratches, so each loop turn has a previous state
    // to compare against.
    oldFilm.Apply(frame, 4, {});
    struct TLineState {
        double x, dx;
        int life;
    };
    int renewed = 0;
    for (int frameIndex = 0; frameIndex < 120; ++frameIndex) {
        std::vector<TLineState> before;
        for (const TOLDLinePtr& line : oldFilm.Scratches()) {
            before.push_back({line->X, line->DX, line->Life});
        }
        oldFilm.Apply(frame, 4, {});
        const std::vector<TOLDLinePtr>& after = oldFilm.Scratches();
        ASSERT_EQ(after.size(), 4u);
        // The survivors keep their order and move by their drift; the dead are replaced at the end.
        size_t next = 0;
        for (const TLineState& line : before) {
            // A scratch with one life left dies in this Apply. One at life 5 is expected back at
            // 4, moved by its drift.
            if (line.life <= 1) {
                continue;
            }
            ASSERT_NEAR(after[next]->X, line.x + line.dx, 1e-9);
            ASSERT_EQ(after[next]->Life, line.life - 1);
            ++next;
        }
        // Whatever slots remain after the survivors must be fresh scratches, counted as renewed.
        // Over 120 frames at least one must have died.
        for (; next < after.size(); ++next, ++renewed) {
            ASSERT_GE(after[next]->Life, 10);
            ASSERT_LE(after[next]->Life, 99);
            ASSERT_FALSE(after[next]->Dead);
        }
    }
    EXPECT_GT(renewed, 0);
}

TEST(OldFilm, NewScratchesStartWithinTheirRanges) {
    TEffectRandom random(3);
    std::set<double> drifts;
    for (int i = 0; i < 300; ++i) {
        // Made for a 64-pixel width: X must fall in [0, 64) and life in [10, 99].
        TOLDLinePtr line(TOLDLine::New(64, random));
        EXPECT_GE(line->X, 0);
        EXPECT_LT(line->X, 64);
        EXPECT_GE(line->Life, 10);
        EXPECT_LE(line->Life, 99);
        EXPECT_FALSE(line->Dead);
        // Five times the drift, rounded, must give exactly the ten values −5 to 4 over 300 draws.
        // So drift reaches down to about −1 and stays below 0.9.
        drifts.insert(std::round(line->DX * 5));
    }
    EXPECT_EQ(drifts, (std::set<double>{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4}));
}

TEST(OldFilm, ScratchesBreakUpAndTouchNothingElse) {
    TEffectRandom random(21);
    TOldFilm oldFilm(random);
    // Building the scratches first lets the test learn their columns before Apply. Two scratches
    // may share a column, and the set counts it once.
    oldFilm.RebuildScratches(3, 64);
    std::set<int> columns;
    for (const TOLDLinePtr& line : oldFilm.Scratches()) {
        columns.insert(line->Column());
    }
    TFastBMP frame = WhiteFrame(64, 48, 4);
    oldFilm.Apply(frame, 3, {});

    int restored = 0;
    int scratched = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            for (int c = 0; c < 4; ++c) {
                const uint8_t value = frame.Pixel(x, y)[c];
                // Alpha bytes and columns without a scratch must stay white.
                if (c == 3 || !columns.count(x)) {
                    ASSERT_EQ(value, 255) << x << "," << y;
                    continue;
                }
                // A scratched colour byte is either blackened or copied back from the original,
                // never anything in between.
                ASSERT_TRUE(value == 0 || value == 255);
                ++scratched;
                restored += value == 255;
            }
        }
    }
    // Each scratched byte is copied back with probability 1 − (1 − 1/N)^(N/3) ≈ 0.28.
    ASSERT_EQ(scratched, static_cast<int>(columns.size()) * 48 * 3);
    // The share of restored bytes must lie within 0.1 of the expected 0.28.
    const double share = static_cast<double>(restored) / scratched;
    EXPECT_GT(share, 0.18);
    EXPECT_LT(share, 0.38);
}

TEST(OldFilm, TheFilmRunsTwoPicturesPerFrameAndWrapsAtItsEnd) {
    TEffectSettings settings;
    settings.OldFilm = 1;
    TEffectPass pass(settings);
    // The expected shades follow two decodes per frame, with a rewind whenever a decode runs past
    // the end. Frame 1 decodes 200 and 150 and shows 150. Frame 2 decodes 100, fails, rewinds and
    // shows 200. Frame 3 decodes 150 and 100. Frame 4 fails at once, rewinds and decodes 200 then
    // 150. That makes two rewinds.
    TSyntheticFilm film({200, 150, 100});
    pass.SetFilm(&film);
    // On a white frame the multiply leaves the film's shade; k = 230 keeps grey as it is.
    const uint8_t expectedShades[] = {150, 200, 100, 150};
    for (uint8_t expected : expectedShades) {
        TFastBMP frame = WhiteFrame(8, 6);
        pass.RebuildScratches(1); // the one scratch starts in column 0, away from the pixel read
        pass.ApplyEffects(frame, true);
        EXPECT_TRUE(pass.OldFilm().FilmShown());
        EXPECT_EQ(frame.Pixel(5, 3)[1], expected);
    }
    EXPECT_EQ(film.rewinds, 2);
}

TEST(OldFilm, AFilmThatNeverDecodesIsSkippedWithoutEndlessRetries) {
    // Whether or not the broken source reports its end, one ApplyEffects must try to decode at
    // least once and at most three times, then leave the film off.
    for (bool claimsEnd : {false, true}) {
        TEffectSettings settings;
        settings.OldFilm = 2;
        TEffectPass pass(settings);
        TBrokenFilm film(claimsEnd);
        pass.SetFilm(&film);
        TFastBMP frame = WhiteFrame(8, 6);
        pass.ApplyEffects(frame, true);
        EXPECT_FALSE(pass.OldFilm().FilmShown());
        EXPECT_LE(film.decodeCalls, 3);
        EXPECT_GE(film.decodeCalls, 1);
    }
}

// Each frame row holds every value 0 to 255 in its colour bytes. Channel 0 must equal Mix of the
// shade with shade·x/255 rounded down, at weight 255; shade 100 over 100 gives a multiplied value
// of 39. Alpha 9 shows that the fourth byte is left alone.
TEST(FilmOverlay, MultipliesEveryFilmShadeOverEveryFrameValueAsTheMixRule) {
    // A one-pixel film is a uniform shade; a 256-pixel frame row holds every value.
    for (int shade = 0; shade < 256; ++shade) {
        TFastBMP film(1, 1);
        film.Fill(static_cast<uint8_t>(shade));
        TFastBMP frame(256, 1, 4);
        for (int x = 0; x < 256; ++x) {
            std::fill(frame.Pixel(x, 0), frame.Pixel(x, 0) + 3, static_cast<uint8_t>(x));
            frame.Pixel(x, 0)[3] = 9;
        }
        MultiplyFilm(film, frame);
        for (int x = 0; x < 256; ++x) {
            const uint8_t multiplied = static_cast<uint8_t>(shade * x / 255);
            ASSERT_EQ(frame.Pixel(x, 0)[0], Mix(static_cast<uint8_t>(shade), multiplied, 255))
                << shade << " over " << x;
            ASSERT_EQ(frame.Pixel(x, 0)[3], 9);
        }
    }
}

TEST(FilmOverlay, StretchesTheFilmAsTheBilinearResize) {
    TFastBMP film(7, 5);
    for (int y = 0; y < film.Height(); ++y) {
        for (int x = 0; x < film.Width() * 3; ++x) {
            // The first Width()·3 bytes of each row get a repeating pattern, so neighbouring
            // pixels differ and interpolation errors show.
            film.Row(y)[x] = static_cast<uint8_t>((x * 41 + y * 97) % 256);
        }
    }
    // Both frame depths are checked against the same resize; the 4-byte frame's alpha is not
    // compared.
    for (int bytesPerPixel : {3, 4}) {
        TFastBMP frame = WhiteFrame(64, 48, bytesPerPixel);
        MultiplyFilm(film, frame);
        TFastBMP resized(64, 48);
        ResizeBilinear(film, resized);
        // Over white the multiply gives the film itself: exact along the rows, and between film rows
        // within the rounding of the overlay's coarser 7-bit weights.
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                for (int c = 0; c < 3; ++c) {
                    ASSERT_NEAR(frame.Pixel(x, y)[c], resized.Pixel(x, y)[c], 2) << x << "," << y;
                }
            }
        }
        // Two sampled bytes, one in the top row and one in the bottom row, must match exactly
        // rather than within 2.
        EXPECT_EQ(frame.Pixel(13, 0)[1], resized.Pixel(13, 0)[1]);
        EXPECT_EQ(frame.Pixel(50, 47)[2], resized.Pixel(50, 47)[2]);
    }
}

} // namespace
