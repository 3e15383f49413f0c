// The pictures of the old-film clip: a light, slightly vignetted background that flickers from
// picture to picture, fine grain, and a few specks of dust and hairs that each show for one
// picture. 24-bit B,G,R, drawn by our own code from a seeded generator so every build makes the
// same clip. Single-threaded.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

class TFilmFrames {
public:
    TFilmFrames(int width, int height, uint32_t seed);

    // The next picture, width × height × 3 bytes, rows top to bottom.
    const std::vector<uint8_t>& Next();

private:
    void DrawBackground(double flicker);
    void DrawSpeck(double centreX, double centreY, double radius, int darkness);
    void DrawHair(double startX, double startY, int darkness);
    void Darken(int x, int y, int amount);

    int width_;
    int height_;
    std::mt19937 random_;
    std::vector<double> vignette_; // brightness factor per pixel, 1 in the middle
    std::vector<uint8_t> pixels_;
};
