#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Reed-Solomon code over GF(256) (primitive polynomial x^8+x^4+x^3+x^2+1, roots a^0..a^(2t-1)).
// The forensic mark's payload is short and the channel is noisy, so the code is low-rate: the
// decoder corrects up to Parity/2 wrong bytes and refuses more.
class TReedSolomon {
public:
    explicit TReedSolomon(int parityBytes);

    int Parity() const { return FParity; }
    int MaxCorrectable() const { return FParity / 2; }

    // The message followed by its parity bytes (message + parity <= 255 bytes).
    std::vector<std::uint8_t> Encode(const std::vector<std::uint8_t>& message) const;

    // The message bytes of a received codeword, or nothing when it holds more errors than the code
    // can correct (seen as a decoder failure or a correction that does not check out). Bytes known
    // to be unreliable may be named as erasures (indexes into the codeword): the code corrects e
    // errors and f erasures while 2e + f <= Parity.
    std::optional<std::vector<std::uint8_t>> Decode(const std::vector<std::uint8_t>& codeword,
                                                    const std::vector<int>& erasures = {}) const;

private:
    int FParity;
    std::vector<std::uint8_t> FGenerator; // highest power first, monic
};
