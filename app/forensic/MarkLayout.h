#pragma once

#include "forensic/ForensicKey.h"

#include <cstdint>
#include <vector>

// Where the forensic mark lives. The mark is a grid of chips defined relative to the frame (chip
// (i, j) covers the same fraction of any frame size, so scaling does not move it); each chip is +1
// or -1 times a key-seeded sign. Half of the chips, picked by the key, form the synchronisation
// part (their sign alone, the same for every id); the other half carry the coded payload, each
// coded bit spread over about ten chips scattered across the frame.
namespace ForensicGrid {
constexpr int Columns = 96;
constexpr int Rows = 54;
constexpr int ChipCount = Columns * Rows;
constexpr int MessageBytes = 8; // the 64-bit id
constexpr int ParityBytes = 24; // corrects 12 wrong bytes
constexpr int CodedBits = (MessageBytes + ParityBytes) * 8;
} // namespace ForensicGrid

struct TMarkChip {
    std::int16_t Column;
    std::int16_t Row;
    std::int8_t Sign; // the key's +1 or -1
    std::int16_t Bit; // the coded bit it carries, or -1 for the synchronisation part
};

class TMarkLayout {
public:
    explicit TMarkLayout(const TForensicKey& key);

    const std::vector<TMarkChip>& Chips() const { return FChips; }

    // Each chip's value for a coded payload (CodedBits bits, most significant bit of byte 0 first):
    // its sign, times -1 where its bit is 0. Index is Row * Columns + Column.
    std::vector<float> ChipValues(const std::vector<std::uint8_t>& codeword) const;

private:
    std::vector<TMarkChip> FChips;
};

// The coded payload of an id: its 8 bytes (big-endian) and their Reed-Solomon parity.
std::vector<std::uint8_t> EncodeForensicId(std::uint64_t id);

// Bit `index` of a codeword, most significant bit of byte 0 first.
inline bool CodewordBit(const std::vector<std::uint8_t>& codeword, int index) {
    return (codeword[index / 8] >> (7 - index % 8)) & 1;
}
