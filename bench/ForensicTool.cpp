// The forensic mark on raw 8-bit luma frames through pipes, for bench/forensic_bench.py:
//   forensic_tool key PATH                          writes a new key
//   forensic_tool embed KEY ID WIDTH HEIGHT         stdin frames -> marked frames on stdout;
//                                                   prints the mark's CPU cost, PSNR and SSIM to stderr
//   forensic_tool detect KEY WIDTH HEIGHT [ID]      stdin frames -> one JSON line on stdout
#include "forensic/ForensicKey.h"
#include "forensic/MarkDetector.h"
#include "forensic/MarkEmbedder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// This thread's CPU time: the machine may be busy with other work, which wall time would count.
double ThreadSeconds() {
    timespec now{};
    // CLOCK_THREAD_CPUTIME_ID counts the calling thread alone, so work done on any other thread is
    // not in the figures.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds become one double: 2 s and 500000000 ns give 2.5.
    return now.tv_sec + now.tv_nsec * 1e-9;
}

TForensicKey LoadKey(const char* path) {
    const TForensicKeyResult read = ReadForensicKey(path);
    // LoadKey exits at once with status 2, so main never prints its usage line for a bad key.
    if (!read.Key) {
        std::fprintf(stderr, "%s\n", read.Error.c_str());
        std::exit(2);
    }
    return *read.Key;
}

bool ReadFrame(std::vector<std::uint8_t>& frame) {
    // A short read at the end of stdin returns false, so a trailing partial frame is dropped
    // rather than processed.
    return std::fread(frame.data(), 1, frame.size(), stdin) == frame.size();
}

// Mean SSIM over 8x8 blocks (the usual constants for 8-bit values).
double BlockSsim(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width,
                 int height) {
    // These are (0.01 * 255)² and (0.03 * 255)².
    const double c1 = 6.5025, c2 = 58.5225;
    double total = 0;
    int blocks = 0;
    // Only whole 8×8 blocks are scored; with width 1925 the last 5 columns are left out.
    for (int by = 0; by + 8 <= height; by += 8)
        for (int bx = 0; bx + 8 <= width; bx += 8) {
            double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    const double va = a[static_cast<std::size_t>(y) * width + x];
                    const double vb = b[static_cast<std::size_t>(y) * width + x];
                    sa += va, sb += vb, saa += va * va, sbb += vb * vb, sab += va * vb;
                }
            const double ma = sa / 64, mb = sb / 64;
            // Variance and covariance come from mean of products minus product of means, each
            // divided by 64.
            const double va = saa / 64 - ma * ma, vb = sbb / 64 - mb * mb, cov = sab / 64 - ma * mb;
            total += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++blocks;
        }
    // A frame smaller than one 8×8 block scores 1.
    return blocks ? total / blocks : 1;
}

int Embed(int argc, char** argv) {
    // The expected arguments are "embed KEY ID WIDTH HEIGHT", six in all with the program name.
    if (argc != 6)
        return 2;
    const TForensicKey key = LoadKey(argv[2]);
    const int width = std::atoi(argv[4]), height = std::atoi(argv[5]);
    // strtoull with base 0 takes decimal, 0x-prefixed hex or 0-prefixed octal IDs.
    TMarkEmbedder embedder(key, std::strtoull(argv[3], nullptr, 0));
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * height), original;
    double seconds = 0, squares = 0, ssim = 0, worstSsim = 1;
    long long frames = 0, ssimFrames = 0;
    while (ReadFrame(frame)) {
        original = frame;
        const double start = ThreadSeconds();
        // The stride passed is the width, because the frames read from stdin are tightly packed
        // rows.
        embedder.Embed(frame.data(), width, width, height, {});
        seconds += ThreadSeconds() - start;
        // Squared error builds up over every frame, so the PSNR printed is one figure for the
        // whole stream.
        for (std::size_t i = 0; i < frame.size(); ++i) {
            const double d = static_cast<double>(frame[i]) - original[i];
            squares += d * d;
        }
        // SSIM is costlier, so it is taken on frames 0, 10, 20 and so on only.
        if (frames % 10 == 0) {
            const double s = BlockSsim(original, frame, width, height);
            ssim += s, worstSsim = std::min(worstSsim, s), ++ssimFrames;
        }
        ++frames;
        std::fwrite(frame.data(), 1, frame.size(), stdout);
    }
    // MSE is averaged over all pixels of all frames; the 1e-12 floor keeps PSNR finite for an
    // unchanged stream (10·log10(65025/1e-12) ≈ 168.1 dB).
    const double mse = squares / (static_cast<double>(frames) * frame.size());
    std::fprintf(
        stderr,
        "{\"frames\": %lld, \"ms_per_frame\": %.3f, \"psnr\": %.2f, \"ssim\": %.5f, \"worst_ssim\": %.5f}\n",
        frames, frames ? 1000 * seconds / frames : 0.0, 10 * std::log10(255.0 * 255.0 / std::max(mse, 1e-12)),
        ssimFrames ? ssim / ssimFrames : 1.0, worstSsim);
    return 0;
}

int Detect(int argc, char** argv) {
    // Five arguments run detection without an ID to compare against; a sixth is the ID sent.
    if (argc != 5 && argc != 6)
        return 2;
    const TForensicKey key = LoadKey(argv[2]);
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    TMarkDetector detector(key);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * height);
    double accumulate = 0;
    while (ReadFrame(frame)) {
        const double start = ThreadSeconds();
        detector.AddFrame({frame.data(), width, width, height});
        // Only AddFrame's time is counted here; reading from the pipe is not.
        accumulate += ThreadSeconds() - start;
    }
    const double searchStart = ThreadSeconds();
    const TForensicDetection found = detector.Detect();
    const double search = ThreadSeconds() - searchStart;
    // -1 remains in the output when no ID was given or nothing was received.
    int bitErrors = -1;
    if (argc == 6 && !found.Received.empty()) {
        // The given ID is encoded the same way the embedder would, so its codeword can be compared
        // bit by bit with the received one.
        const std::vector<std::uint8_t> sent = EncodeForensicId(std::strtoull(argv[5], nullptr, 0));
        bitErrors = 0;
        for (int bit = 0; bit < ForensicGrid::CodedBits; ++bit)
            bitErrors += CodewordBit(sent, bit) != CodewordBit(found.Received, bit);
    }
    std::printf(
        "{\"found\": %s, \"id\": %llu, \"false_positive\": %.3g, \"sync_z\": %.2f, \"bit_errors\": %d, "
        "\"frames\": %d, \"accumulate_s\": %.3f, \"search_s\": %.3f, \"scale\": [%.4f, %.4f], "
        "\"centre\": [%.4f, %.4f], \"candidates\": %lld, \"reason\": \"%s\"}\n",
        found.Found ? "true" : "false", static_cast<unsigned long long>(found.Id), found.FalsePositive,
        found.SyncScore, bitErrors, detector.Frames(), accumulate, search, found.Geometry.ScaleX,
        found.Geometry.ScaleY, found.Geometry.CentreX, found.Geometry.CentreY, found.Candidates,
        found.Reason.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A missing mode becomes an empty string, which matches none of the branches, leaves status 2
    // and prints the usage line.
    const std::string mode = argc > 1 ? argv[1] : "";
    int status = 2;
    if (mode == "key" && argc == 3) {
        const std::string error = WriteNewForensicKey(argv[2]);
        if (!error.empty())
            std::fprintf(stderr, "%s\n", error.c_str());
        // A failed key write returns 1, so it is not mistaken for a usage error.
        status = error.empty() ? 0 : 1;
    } else if (mode == "embed") {
        status = Embed(argc, argv);
    } else if (mode == "detect") {
        status = Detect(argc, argv);
    }
    // Embed and Detect return 2 on a wrong argument count, so they get the usage line too.
    if (status == 2)
        std::fprintf(stderr, "usage: forensic_tool key PATH | embed KEY ID W H | detect KEY W H [ID]\n");
    return status;
}
