// The colour tests' own arithmetic, independent of swscale, so that they judge the engine's
// conversions instead of repeating them: Y,U,V codes to R',G',B' by a matrix and a range, the
// matrix and range a player reads a stream with, and the CIEDE2000 difference of two sRGB colours.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>

// Non-linear R',G',B' from 0 to 1, read as sRGB.
struct Srgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

// 0xRRGGBB as written in a style sheet.
Srgb SrgbFromHex(uint32_t rgb);
// B,G,R bytes as the engine's bitmaps hold them.
Srgb SrgbFromBgr(const uint8_t* pixel);

// How Y,U,V codes of 8 bits stand for R',G',B': the matrix's luma weights of red and blue, and
// whether the codes are full range (0…255) or limited (Y 16…235, U and V 16…240).
struct YuvCoding {
    double kr = 0;
    double kb = 0;
    bool fullRange = false;
};

// R',G',B' of one 8-bit sample, clipped to 0…1 as a display clips it.
Srgb DecodeYuv(int y, int u, int v, const YuvCoding& coding);

// The coding a player decodes a stream with, from ffprobe's names of its matrix ("bt709",
// "bt470bg", "smpte170m", "bt2020nc", "unknown") and range ("tv", "pc", "unknown"), its pixel
// format and its size. Untagged streams are read as players guess: BT.709 for HD (the longer side
// at least 1280 or the shorter at least 720), else BT.601; limited range unless the format is a
// J (full range) one. Nothing for a matrix this arithmetic does not know.
std::optional<YuvCoding> PlayerCoding(const QString& matrix, const QString& range, const QString& pixelFormat,
                                      int width, int height);

// CIE L*a*b* under D65.
struct Lab {
    double l = 0;
    double a = 0;
    double b = 0;
};

Lab LabFromSrgb(const Srgb& colour);
// The CIEDE2000 colour difference (1 is about the smallest difference people see).
double Ciede2000(const Lab& first, const Lab& second);
double DeltaE2000(const Srgb& first, const Srgb& second);
