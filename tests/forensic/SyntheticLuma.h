#pragma once

#include <cstdint>
#include <vector>

// Small generated luma frames for the forensic mark's tests: a moving texture with edges, fine
// grain and a gradient, so that frames differ as in a real clip.
struct TLumaFrame {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels; // stride == Width
};

TLumaFrame SyntheticFrame(int width, int height, int index);
TLumaFrame FlatFrame(int width, int height, std::uint8_t value);

double Psnr(const TLumaFrame& a, const TLumaFrame& b);
