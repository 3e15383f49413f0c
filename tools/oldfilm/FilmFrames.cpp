/*
 * Generates a sequence of old-film frames as packed 3-byte pixels, row by row. Each Next call
 * repaints the whole buffer with a flickering, grainy, vignetted background, then darkens it with
 * up to five soft specks and sometimes a hair. All randomness comes from the one generator seeded
 * in the constructor, so a seed fixes the whole sequence. The vignette is computed once and reused
 * by every frame.
 */
#include "FilmFrames.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPaper = 238;     // mean brightness of the background
constexpr double kFlickerSpan = 9; // ± brightness change from picture to picture
constexpr double kGrainSpan = 11;  // ± brightness of the grain
constexpr double kVignetteDepth = 0.12;

} // namespace

// The vignette falls with squared distance from the centre: 1 at the centre, 1 − 0.12/2 = 0.94 at
// an edge midpoint, 0.88 in a corner.
TFilmFrames::TFilmFrames(int width, int height, uint32_t seed)
    : width_(width), height_(height), random_(seed), vignette_(static_cast<size_t>(width) * height),
      pixels_(static_cast<size_t>(width) * height * 3) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const double dx = (x - width_ / 2.0) / (width_ / 2.0);
            const double dy = (y - height_ / 2.0) / (height_ / 2.0);
            vignette_[static_cast<size_t>(y) * width_ + x] = 1 - kVignetteDepth * (dx * dx + dy * dy) / 2;
        }
    }
}

// Returns the member buffer itself, so each call overwrites the frame the previous call returned.
// Changing the number or order of draws here changes every later frame for the same seed.
const std::vector<uint8_t>& TFilmFrames::Next() {
    std::uniform_real_distribution<double> unit(0, 1);
    DrawBackground((unit(random_) * 2 - 1) * kFlickerSpan);
    const int specks = std::uniform_int_distribution<int>(0, 5)(random_);
    for (int i = 0; i < specks; ++i) {
        DrawSpeck(unit(random_) * width_, unit(random_) * height_, 0.6 + unit(random_) * 2.4,
                  std::uniform_int_distribution<int>(60, 200)(random_));
    }
    // About one frame in seven gets a hair.
    if (unit(random_) < 0.15) {
        DrawHair(unit(random_) * width_, unit(random_) * height_,
                 std::uniform_int_distribution<int>(80, 180)(random_));
    }
    return pixels_;
}

void TFilmFrames::DrawBackground(double flicker) {
    std::uniform_real_distribution<double> grain(-kGrainSpan, kGrainSpan);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const double light =
                (kPaper + flicker) * vignette_[static_cast<size_t>(y) * width_ + x] + grain(random_);
            // Paper 238 plus flicker up to 9 plus grain up to 11 can pass 255, hence the clamp.
            const auto value = static_cast<uint8_t>(std::clamp(light, 0.0, 255.0));
            uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
            // A faint warm tint: a little less blue than red.
            p[0] = static_cast<uint8_t>(value * 0.96);
            p[1] = static_cast<uint8_t>(value * 0.98);
            p[2] = value;
        }
    }
}

void TFilmFrames::DrawSpeck(double centreX, double centreY, double radius, int darkness) {
    // One pixel past the radius leaves room for the half-pixel soft edge: radius 1 at distance 1
    // gives cover 0.5, so half the darkness.
    const int reach = static_cast<int>(std::ceil(radius)) + 1;
    for (int y = static_cast<int>(centreY) - reach; y <= static_cast<int>(centreY) + reach; ++y) {
        for (int x = static_cast<int>(centreX) - reach; x <= static_cast<int>(centreX) + reach; ++x) {
            const double distance = std::hypot(x + 0.5 - centreX, y + 0.5 - centreY);
            const double cover = std::clamp(radius + 0.5 - distance, 0.0, 1.0); // soft edge
            Darken(x, y, static_cast<int>(darkness * cover));
        }
    }
}

// A short curled hair: a walk whose direction turns a little at every step.
void TFilmFrames::DrawHair(double startX, double startY, int darkness) {
    std::uniform_real_distribution<double> turn(-0.35, 0.35);
    double angle = std::uniform_real_distribution<double>(0, 2 * M_PI)(random_);
    double x = startX;
    double y = startY;
    const int length = std::uniform_int_distribution<int>(12, 40)(random_);
    for (int step = 0; step < length; ++step) {
        // Each step is one pixel long and turns at most 0.35 radians, so the hair curls gently
        // over 12 to 40 points.
        Darken(static_cast<int>(x), static_cast<int>(y), darkness);
        angle += turn(random_);
        x += std::cos(angle);
        y += std::sin(angle);
    }
}

void TFilmFrames::Darken(int x, int y, int amount) {
    // Points off the frame are dropped, so specks and hairs near the border are clipped.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || amount <= 0) {
        return;
    }
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    for (int c = 0; c < 3; ++c) {
        p[c] = static_cast<uint8_t>(std::max(0, p[c] - amount));
    }
}
