#include "output/QualityModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "output/OutputChoices.h"

namespace {

constexpr double kReferencePixels = 1280.0 * 720.0;
constexpr double kReferenceRate = 25;
// Bit rates grow slower than the picture: a picture of twice the pixels needs about 2^0.75 times
// the bits for the same look, and twice the pictures a second about 2^0.6 (each differs less
// from the one before).
constexpr double kPixelExponent = 0.75;
constexpr double kRateExponent = 0.6;

// ReferenceKbits: each encoder at its reference rate factor on a 10 s 1280x720 25 fps test picture
// (ffmpeg's testsrc2, what the conversion benchmark converts), with the presets the option builder
// gives it; CrfPerHalving from a second rate factor on the same clip
// (python3 bench/format_bench.py --calibrate). x264 at its default preset (the older formats give
// none): 3388 kbit/s at 18, 2290 at 23, 1103 at 28. x265 fast: 3088 at 22, 1572 at 28. VP9 at
// cpu-used 4: 3172 at 28, 2034 at 36. SVT-AV1 preset 8: 2713 at 28, 1335 at 38.
const TQualityEncoder kEncoders[] = {
    {"libx264", 20, 23, 28, 16, 36, 2290, 23, 6},
    {"libx265", 22, 26, 30, 18, 38, 1572, 28, 6},
    {"libvpx-vp9", 24, 32, 42, 15, 55, 2034, 36, 12.5},
    {"libsvtav1", 28, 35, 42, 18, 55, 1335, 38, 10},
};

} // namespace

const TQualityEncoder* QualityEncoder(const QString& encoderName) {
    const auto found =
        std::find_if(std::begin(kEncoders), std::end(kEncoders),
                     [&](const TQualityEncoder& e) { return encoderName == QLatin1String(e.Name); });
    return found == std::end(kEncoders) ? nullptr : found;
}

double ExpectedKbits(const TQualityEncoder& encoder, int crf, const TPictureRate& pictures) {
    const double pixels = std::max(1.0, static_cast<double>(pictures.Width) * pictures.Height);
    const double rate = pictures.FramesPerSecond > 0 ? pictures.FramesPerSecond : kReferenceRate;
    const double scale =
        std::pow(pixels / kReferencePixels, kPixelExponent) * std::pow(rate / kReferenceRate, kRateExponent);
    return encoder.ReferenceKbits * scale * std::exp2((encoder.ReferenceCrf - crf) / encoder.CrfPerHalving);
}

int CrfFor(const TQualityEncoder& encoder, const QString& quality, double sourceKbits,
           const TPictureRate& pictures) {
    if (quality == QLatin1String("High")) {
        return encoder.High;
    }
    if (quality == QLatin1String("Small")) {
        return encoder.Small;
    }
    if (quality != QualityItems().front() || sourceKbits <= 0) {
        return encoder.Medium;
    }
    // The rate factor whose expected bit rate is the source's.
    const double atReference = ExpectedKbits(encoder, encoder.ReferenceCrf, pictures);
    const double crf = encoder.ReferenceCrf - encoder.CrfPerHalving * std::log2(sourceKbits / atReference);
    return std::clamp(static_cast<int>(std::lround(crf)), encoder.LeastCrf, encoder.MostCrf);
}
