/*
 * Turns 8-bit Y,U,V samples into clipped R',G',B' using a matrix's kr and kb and a range, and
 * PlayerCoding picks those values from stream tags and frame size. sRGB colours go through linear
 * light and XYZ to L*a*b*, where Ciede2000 measures their difference. The helpers in the anonymous
 * namespace are the parts of these formulas: the sRGB decoding curve, the L*a*b* cube-root curve,
 * degree and hue conversions, and the chroma weight that Ciede2000 uses twice. No state is kept
 * between calls.
 */
#include "ColourMaths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double Clipped(double value) {
    return std::clamp(value, 0.0, 1.0);
}

double Linear(double encoded) {
    // Uses a straight segment up to 0.04045 and a 2.4 power above it; for example, 0.5 gives ((0.5
    // + 0.055) / 1.055)^2.4 ≈ 0.214.
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double LabCurve(double ratio) {
    constexpr double delta = 6.0 / 29.0;
    // Below (6/29)³ ≈ 0.008856 a straight line takes over from the cube root, meeting it at that
    // point; a ratio of 1 gives 1.
    return ratio > delta * delta * delta ? std::cbrt(ratio) : ratio / (3 * delta * delta) + 4.0 / 29.0;
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Hue angle in degrees, 0…360.
double Hue(double a, double b) {
    // A colour with no chroma has no hue, so it gets 0 rather than whatever atan2(0, 0) yields.
    if (a == 0 && b == 0) {
        return 0;
    }
    const double degrees = std::atan2(b, a) * 180.0 / std::numbers::pi;
    // atan2 gives −180…180, so negative angles are moved up by 360; a = 0, b = −1 gives −90, which
    // becomes 270.
    return degrees < 0 ? degrees + 360 : degrees;
}

double Pow7Ratio(double chroma) {
    const double c7 = std::pow(chroma, 7);
    // Tends to 1 for large chroma and to 0 near grey; a chroma of 25 gives √0.5 ≈ 0.707.
    return std::sqrt(c7 / (c7 + std::pow(25.0, 7)));
}

} // namespace

Srgb SrgbFromHex(uint32_t rgb) {
    // 0x00A651 gives 0, 166/255 ≈ 0.651 and 81/255 ≈ 0.318.
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

Srgb SrgbFromBgr(const uint8_t* pixel) {
    return {pixel[2] / 255.0, pixel[1] / 255.0, pixel[0] / 255.0};
}

Srgb DecodeYuv(int y, int u, int v, const YuvCoding& coding) {
    // In limited range Y 16 maps to 0 and 235 maps to 1, over 219 steps; chroma spans 224 steps
    // instead of 255.
    const double luma = coding.fullRange ? y / 255.0 : (y - 16) / 219.0;
    const double chromaScale = coding.fullRange ? 255.0 : 224.0;
    const double cb = (u - 128) / chromaScale;
    const double cr = (v - 128) / chromaScale;
    const double r = luma + 2 * (1 - coding.kr) * cr;
    const double b = luma + 2 * (1 - coding.kb) * cb;
    // Green comes from the luma equation Y = kr·R + kg·B-free term, solved with kg = 1 − kr − kb;
    // Y 235 with U and V at 128 in limited range gives 1, 1, 1.
    const double g = (luma - coding.kr * r - coding.kb * b) / (1 - coding.kr - coding.kb);
    return {Clipped(r), Clipped(g), Clipped(b)};
}

std::optional<YuvCoding> PlayerCoding(const QString& matrix, const QString& range, const QString& pixelFormat,
                                      int width, int height) {
    YuvCoding coding;
    // 1080×1920 counts as HD through its longer side; 720×576 does not, since 720 < 1280 and 576 <
    // 720, so an untagged PAL-sized frame is read as smpte170m.
    const bool hd = std::max(width, height) >= 1280 || std::min(width, height) >= 720;
    const QString readMatrix = matrix == QLatin1String("unknown") ? (hd ? "bt709" : "smpte170m") : matrix;
    if (readMatrix == QLatin1String("bt709")) {
        coding.kr = 0.2126, coding.kb = 0.0722;
    } else if (readMatrix == QLatin1String("bt470bg") || readMatrix == QLatin1String("smpte170m")) {
        // Both BT.601 names share these weights, so they decode alike.
        coding.kr = 0.299, coding.kb = 0.114;
    } else if (readMatrix == QLatin1String("bt2020nc")) {
        coding.kr = 0.2627, coding.kb = 0.0593;
    } else {
        return std::nullopt;
    }
    // An explicit range tag decides the range; only an unknown range falls back to the pixel
    // format's name.
    coding.fullRange = range == QLatin1String("unknown") ? pixelFormat.startsWith(QLatin1String("yuvj"))
                                                         : range == QLatin1String("pc");
    return coding;
}

Lab LabFromSrgb(const Srgb& colour) {
    const double r = Linear(colour.r), g = Linear(colour.g), b = Linear(colour.b);
    // Linear sRGB to XYZ, then relative to the D65 white.
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    // Y needs no division because the D65 white has Y = 1; white sRGB gives x ≈ 0.95047, y = 1 and
    // z ≈ 1.08883, so every f is 1 and the result is L 100, a 0, b 0.
    const double fx = LabCurve(x / 0.95047), fy = LabCurve(y), fz = LabCurve(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double Ciede2000(const Lab& first, const Lab& second) {
    const double meanChroma = (std::hypot(first.a, first.b) + std::hypot(second.a, second.b)) / 2;
    // g stretches the a axis, by up to half for colours near grey where Pow7Ratio is near 0, and
    // by almost nothing for strongly chromatic pairs.
    const double g = 0.5 * (1 - Pow7Ratio(meanChroma));
    const double a1 = (1 + g) * first.a, a2 = (1 + g) * second.a;
    const double c1 = std::hypot(a1, first.b), c2 = std::hypot(a2, second.b);
    const double h1 = Hue(a1, first.b), h2 = Hue(a2, second.b);

    double hueStep = 0;
    if (c1 * c2 != 0) {
        hueStep = h2 - h1;
        // Moves the hue step into −180…180 so it takes the short way round; 350° to 10° becomes
        // +20 rather than −340.
        hueStep += hueStep > 180 ? -360 : (hueStep < -180 ? 360 : 0);
    }
    const double deltaL = second.l - first.l;
    const double deltaC = c2 - c1;
    const double deltaH = 2 * std::sqrt(c1 * c2) * std::sin(Radians(hueStep / 2));

    const double meanL = (first.l + second.l) / 2;
    const double meanC = (c1 + c2) / 2;
    double meanHue = h1 + h2;
    // When either chroma is 0 that colour's hue is 0, so the sum left above is just the other
    // colour's hue.
    if (c1 * c2 != 0) {
        // 350° and 10° differ by more than 180 and add up to 360, so the mean becomes (360 − 360)
        // / 2 = 0 rather than 180.
        meanHue = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2 : (h1 + h2 + (h1 + h2 < 360 ? 360 : -360)) / 2;
    }
    const double t = 1 - 0.17 * std::cos(Radians(meanHue - 30)) + 0.24 * std::cos(Radians(2 * meanHue)) +
                     0.32 * std::cos(Radians(3 * meanHue + 6)) - 0.20 * std::cos(Radians(4 * meanHue - 63));
    // This rotation peaks at 30° for a mean hue of 275 and fades within a few tens of degrees on
    // either side.
    const double rotation = 30 * std::exp(-std::pow((meanHue - 275) / 25, 2));
    const double rt = -std::sin(Radians(2 * rotation)) * 2 * Pow7Ratio(meanC);
    const double sl = 1 + 0.015 * std::pow(meanL - 50, 2) / std::sqrt(20 + std::pow(meanL - 50, 2));
    const double sc = 1 + 0.045 * meanC;
    const double sh = 1 + 0.015 * meanC * t;
    const double l = deltaL / sl, c = deltaC / sc, h = deltaH / sh;
    // rt couples the chroma and hue terms; the other terms are each divided by the weights that
    // depend on lightness, chroma and hue.
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double DeltaE2000(const Srgb& first, const Srgb& second) {
    return Ciede2000(LabFromSrgb(first), LabFromSrgb(second));
}
