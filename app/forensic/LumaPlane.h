#pragma once

#include <cstddef>
#include <cstdint>

// The code values a luma plane may hold: 16..235 for limited ("TV") range, 0..255 for full range.
struct TLumaRange {
    int Low = 0;
    int High = 255;
};

// One 8-bit luma plane in memory (not owned).
struct TLumaPlane {
    const std::uint8_t* Data = nullptr;
    std::ptrdiff_t Stride = 0;
    int Width = 0;
    int Height = 0;
};
