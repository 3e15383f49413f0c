#include "forensic/MarkDetector.h"

#include "forensic/ReedSolomon.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using namespace ForensicGrid;
constexpr int WorkWidth = TMarkDetector::WorkWidth;
constexpr int WorkHeight = TMarkDetector::WorkHeight;

// The search: sizes of the marked frame from a letterboxed capture (75 % of the suspect) to a
// crop of 4 % on each side (1 / 0.92), centres up to 5 % off the middle.
constexpr double SmallestScale = 0.75;
constexpr double LargestScale = 1.09;
constexpr double CentreRange = 0.05;
// The coarse pass uses the synchronisation chips within this many chips of the centre, so that a
// scale step misplaces none of them by more than half a chip.
constexpr int CoarseHalfColumns = 16;
constexpr int CoarseHalfRows = 9;
constexpr double CoarseScaleStep = 0.03;
constexpr double CoarseCentreStep = 0.3; // in chips
constexpr int RefinedCandidates = 6;

struct TChipRef {
    int Column;
    int Row;
    float Sign;
    int Bit;
};

struct TScore {
    double Correlation = 0;
    double Energy = 0;
    double Z() const { return Energy > 0 ? Correlation / std::sqrt(Energy) : 0; }
};

struct TScored {
    TMarkGeometry Geometry;
    double Z;
};

class TResidual {
public:
    TResidual(const std::vector<double>& mean);

    float At(float x, float y) const {
        const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
        const float fx = x - x0, fy = y - y0;
        const float* p = &FValues[y0 * WorkWidth + x0];
        const float top = p[0] + fx * (p[1] - p[0]);
        const float bottom = p[WorkWidth] + fx * (p[WorkWidth + 1] - p[WorkWidth]);
        return top + fy * (bottom - top);
    }

private:
    void Normalise();

    std::vector<float> FValues;
};

// The mean minus its prediction from the neighbours one chip away: what is left is mostly the
// mark and fine noise. Outliers (strong edges) are clipped so that no few samples dominate.
TResidual::TResidual(const std::vector<double>& mean) : FValues(mean.size()) {
    auto at = [&](int x, int y) {
        return mean[std::clamp(y, 0, WorkHeight - 1) * WorkWidth + std::clamp(x, 0, WorkWidth - 1)];
    };
    for (int y = 0; y < WorkHeight; ++y)
        for (int x = 0; x < WorkWidth; ++x)
            FValues[y * WorkWidth + x] = static_cast<float>(
                at(x, y) - 0.25 * (at(x - 2, y) + at(x + 2, y) + at(x, y - 2) + at(x, y + 2)));
    Normalise();
}

// Divides each sample by the residual's RMS around it: busy areas, where the picture leaves much
// behind, then count less than quiet ones, where the mark stands out. Whatever is left above three
// times the typical level (strong edges) is clipped so that no few samples dominate.
void TResidual::Normalise() {
    constexpr int Radius = 4;
    std::vector<float> squares(FValues.size());
    std::transform(FValues.begin(), FValues.end(), squares.begin(), [](float v) { return v * v; });
    // Box sums of the squares, rows then columns.
    std::vector<float> rows(FValues.size()), local(FValues.size());
    for (int y = 0; y < WorkHeight; ++y)
        for (int x = 0; x < WorkWidth; ++x) {
            float sum = 0;
            for (int dx = std::max(0, x - Radius); dx <= std::min(WorkWidth - 1, x + Radius); ++dx)
                sum += squares[y * WorkWidth + dx];
            rows[y * WorkWidth + x] = sum;
        }
    double mean = 0;
    for (int y = 0; y < WorkHeight; ++y)
        for (int x = 0; x < WorkWidth; ++x) {
            float sum = 0;
            int count = 0;
            for (int dy = std::max(0, y - Radius); dy <= std::min(WorkHeight - 1, y + Radius); ++dy, ++count)
                sum += rows[dy * WorkWidth + x];
            const int columns = std::min(WorkWidth - 1, x + Radius) - std::max(0, x - Radius) + 1;
            local[y * WorkWidth + x] = std::sqrt(sum / (count * columns));
            mean += local[y * WorkWidth + x];
        }
    const float floor = static_cast<float>(0.1 * mean / FValues.size()) + 1e-6f;
    for (std::size_t i = 0; i < FValues.size(); ++i)
        FValues[i] /= std::max(local[i], floor);
    for (float& v : FValues)
        v = std::clamp(v, -3.0f, 3.0f);
}

class TSearch {
public:
    TSearch(const TMarkLayout& layout, const TResidual& residual);

    TForensicDetection Run();

private:
    TScore Score(const TMarkGeometry& g, const std::vector<TChipRef>& chips) const;
    void Positions(const TMarkGeometry& g, float* xs, float* ys) const;
    std::vector<TScored> Coarse();
    TScored Refine(TScored start, double scaleStep, double centreStep, int steps);
    void ReadPayload(TForensicDetection& result) const;

    const TResidual& FResidual;
    std::vector<TChipRef> FSync, FCoarseSync, FData;
    long long FCandidates = 0;
};

TSearch::TSearch(const TMarkLayout& layout, const TResidual& residual) : FResidual(residual) {
    for (const TMarkChip& c : layout.Chips()) {
        const TChipRef ref{c.Column, c.Row, static_cast<float>(c.Sign), c.Bit};
        if (c.Bit >= 0) {
            FData.push_back(ref);
            continue;
        }
        FSync.push_back(ref);
        if (std::abs(2 * c.Column + 1 - Columns) < 2 * CoarseHalfColumns &&
            std::abs(2 * c.Row + 1 - Rows) < 2 * CoarseHalfRows)
            FCoarseSync.push_back(ref);
    }
}

// Working-size sample positions of each chip column and row under a geometry (negative when the
// chip falls outside the suspect frame).
void TSearch::Positions(const TMarkGeometry& g, float* xs, float* ys) const {
    for (int c = 0; c < Columns; ++c) {
        const double x = (g.CentreX + g.ScaleX * ((c + 0.5) / Columns - 0.5)) * WorkWidth - 0.5;
        xs[c] = x >= 0 && x < WorkWidth - 1 ? static_cast<float>(x) : -1.0f;
    }
    for (int r = 0; r < Rows; ++r) {
        const double y = (g.CentreY + g.ScaleY * ((r + 0.5) / Rows - 0.5)) * WorkHeight - 0.5;
        ys[r] = y >= 0 && y < WorkHeight - 1 ? static_cast<float>(y) : -1.0f;
    }
}

TScore TSearch::Score(const TMarkGeometry& g, const std::vector<TChipRef>& chips) const {
    float xs[Columns], ys[Rows];
    Positions(g, xs, ys);
    TScore score;
    for (const TChipRef& c : chips) {
        if (xs[c.Column] < 0 || ys[c.Row] < 0)
            continue;
        const float value = FResidual.At(xs[c.Column], ys[c.Row]);
        score.Correlation += c.Sign * value;
        score.Energy += value * value;
    }
    return score;
}

std::vector<TScored> TSearch::Coarse() {
    std::vector<TScored> best;
    const auto steps = [](double from, double to, double step) {
        std::vector<double> values;
        for (double v = from; v <= to + 1e-9; v += step)
            values.push_back(v);
        return values;
    };
    std::vector<double> scales;
    for (double s = std::log(SmallestScale); s <= std::log(LargestScale) + 1e-9; s += CoarseScaleStep)
        scales.push_back(std::exp(s));
    for (const double sx : scales)
        for (const double sy : scales)
            for (const double cx :
                 steps(0.5 - CentreRange, 0.5 + CentreRange, CoarseCentreStep * sx / Columns))
                for (const double cy :
                     steps(0.5 - CentreRange, 0.5 + CentreRange, CoarseCentreStep * sy / Rows)) {
                    const TMarkGeometry g{sx, sy, cx, cy};
                    const double z = Score(g, FCoarseSync).Z();
                    ++FCandidates;
                    if (best.size() < RefinedCandidates || z > best.back().Z) {
                        if (best.size() == RefinedCandidates)
                            best.pop_back();
                        best.push_back({g, z});
                        std::sort(best.begin(), best.end(), [](auto& a, auto& b) { return a.Z > b.Z; });
                    }
                }
    return best;
}

// Tries every combination within `steps` steps of `start` on the whole synchronisation part.
TScored TSearch::Refine(TScored start, double scaleStep, double centreStep, int steps) {
    TScored best{start.Geometry, Score(start.Geometry, FSync).Z()};
    const TMarkGeometry g0 = start.Geometry;
    for (int a = -steps; a <= steps; ++a)
        for (int b = -steps; b <= steps; ++b)
            for (int c = -steps; c <= steps; ++c)
                for (int d = -steps; d <= steps; ++d) {
                    const TMarkGeometry g{g0.ScaleX * (1 + a * scaleStep), g0.ScaleY * (1 + b * scaleStep),
                                          g0.CentreX + c * centreStep * g0.ScaleX / Columns,
                                          g0.CentreY + d * centreStep * g0.ScaleY / Rows};
                    const double z = Score(g, FSync).Z();
                    ++FCandidates;
                    if (z > best.Z)
                        best = {g, z};
                }
    return best;
}

// Decodes the hard bits; when that fails, tries again with the least reliable bytes (those holding
// the weakest soft bit) erased, which the code corrects twice as many of. At most half the parity
// is spent on erasures, so a wrong codeword stays as unlikely as the detector's threshold.
std::optional<std::vector<std::uint8_t>> DecodeWithErasures(const std::vector<std::uint8_t>& received,
                                                            const std::vector<double>& soft) {
    const TReedSolomon code(ParityBytes);
    std::vector<std::pair<double, int>> reliability;
    for (int byte = 0; byte < CodedBits / 8; ++byte) {
        double weakest = std::fabs(soft[8 * byte]);
        for (int bit = 1; bit < 8; ++bit)
            weakest = std::min(weakest, std::fabs(soft[8 * byte + bit]));
        reliability.push_back({weakest, byte});
    }
    std::sort(reliability.begin(), reliability.end());
    for (int erased = 0; erased <= ParityBytes / 2; erased += 4) {
        std::vector<int> erasures;
        for (int i = 0; i < erased; ++i)
            erasures.push_back(reliability[i].second);
        if (auto message = code.Decode(received, erasures))
            return message;
    }
    return std::nullopt;
}

void TSearch::ReadPayload(TForensicDetection& result) const {
    float xs[Columns], ys[Rows];
    Positions(result.Geometry, xs, ys);
    std::vector<double> soft(CodedBits, 0.0);
    for (const TChipRef& c : FData)
        if (xs[c.Column] >= 0 && ys[c.Row] >= 0)
            soft[c.Bit] += c.Sign * FResidual.At(xs[c.Column], ys[c.Row]);
    std::vector<std::uint8_t> received(CodedBits / 8, 0);
    for (int bit = 0; bit < CodedBits; ++bit)
        if (soft[bit] > 0)
            received[bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
    result.Received = received;
    const auto message = DecodeWithErasures(received, soft);
    if (!message) {
        result.Reason = "the payload could not be decoded";
        return;
    }
    std::uint64_t id = 0;
    for (const std::uint8_t byte : *message)
        id = id << 8 | byte;
    const std::vector<std::uint8_t> sent = EncodeForensicId(id);
    int errors = 0;
    for (int bit = 0; bit < CodedBits; ++bit)
        errors += CodewordBit(sent, bit) != CodewordBit(received, bit);
    result.Found = true;
    result.Id = id;
    result.BitErrors = errors;
}

TForensicDetection TSearch::Run() {
    TForensicDetection result;
    TScored best{{}, -1e9};
    for (const TScored& start : Coarse()) {
        TScored refined = Refine(start, 0.006, 0.15, 2);
        refined = Refine(refined, 0.0015, 0.05, 2);
        if (refined.Z > best.Z)
            best = refined;
    }
    result.Candidates = FCandidates;
    result.Geometry = best.Geometry;
    result.SyncScore = best.Z;
    // The chance that one candidate scores this high without the mark, times the candidates tried.
    const double single = 0.5 * std::erfc(best.Z / std::sqrt(2.0));
    result.FalsePositive = std::min(1.0, single * static_cast<double>(FCandidates));
    ReadPayload(result);
    if (result.FalsePositive > TMarkDetector::MaxFalsePositive) {
        // Whatever the payload decoded to, it is not evidence of a mark.
        result.Found = false;
        result.Id = 0;
        result.BitErrors = -1;
        result.Reason = "no synchronisation pattern of this key";
    }
    return result;
}

} // namespace

TMarkDetector::TMarkDetector(const TForensicKey& key)
    : FLayout(key), FSum(static_cast<std::size_t>(WorkWidth) * WorkHeight, 0.0) {}

void TMarkDetector::AddFrame(const TLumaPlane& plane) {
    if (plane.Width < 1 || plane.Height < 1)
        return;
    // Each working sample is the mean of the pixels it covers (at least one, for small frames).
    std::vector<int> x0(WorkWidth), x1(WorkWidth);
    for (int i = 0; i < WorkWidth; ++i) {
        x0[i] = static_cast<int>(static_cast<long long>(i) * plane.Width / WorkWidth);
        x1[i] =
            std::max(x0[i] + 1, static_cast<int>(static_cast<long long>(i + 1) * plane.Width / WorkWidth));
    }
    std::vector<double> rowSums(WorkWidth);
    for (int j = 0; j < WorkHeight; ++j) {
        const int y0 = static_cast<int>(static_cast<long long>(j) * plane.Height / WorkHeight);
        const int y1 =
            std::max(y0 + 1, static_cast<int>(static_cast<long long>(j + 1) * plane.Height / WorkHeight));
        std::fill(rowSums.begin(), rowSums.end(), 0.0);
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* line = plane.Data + y * plane.Stride;
            for (int i = 0; i < WorkWidth; ++i) {
                int sum = 0;
                for (int x = x0[i]; x < x1[i]; ++x)
                    sum += line[x];
                rowSums[i] += sum;
            }
        }
        for (int i = 0; i < WorkWidth; ++i)
            FSum[j * WorkWidth + i] += rowSums[i] / (static_cast<double>(x1[i] - x0[i]) * (y1 - y0));
    }
    ++FFrames;
}

TForensicDetection TMarkDetector::Detect() const {
    if (FFrames == 0) {
        TForensicDetection none;
        none.Reason = "no frames";
        return none;
    }
    std::vector<double> mean(FSum.size());
    for (std::size_t i = 0; i < FSum.size(); ++i)
        mean[i] = FSum[i] / FFrames;
    const TResidual residual(mean);
    return TSearch(FLayout, residual).Run();
}
