/*
 * Turns a forensic key into the chip layout and turns an id into the coded payload that layout
 * carries. The constructor draws two ChaCha20 streams from the key, one for chip signs and one for
 * a shuffle of the chip indices, and gives data bits only to chips in the second half of the
 * shuffled order. ChipValues then combines those fixed signs with a codeword's bits, and
 * EncodeForensicId builds that codeword as the id's bytes plus Reed-Solomon parity.
 */
#include "forensic/MarkLayout.h"

#include "forensic/ReedSolomon.h"

#include <numeric>
#include <sodium.h>

namespace {

// A key-seeded stream of bytes; each purpose has its own nonce so its stream is independent.
std::vector<std::uint8_t> KeyStream(const TForensicKey& key, const char (&purpose)[9], std::size_t size) {
    // A negative result means libsodium could not be initialised, and the process stops rather
    // than build a layout without its stream.
    if (sodium_init() < 0)
        std::abort();
    std::vector<std::uint8_t> stream(size);
    unsigned char nonce[crypto_stream_chacha20_NONCEBYTES];
    static_assert(sizeof nonce == 8);
    // Only the eight characters are copied; the array's ninth element is the string's terminator.
    std::copy(purpose, purpose + 8, nonce);
    crypto_stream_chacha20(stream.data(), stream.size(), nonce, key.Bytes.data());
    return stream;
}

} // namespace

TMarkLayout::TMarkLayout(const TForensicKey& key) {
    using namespace ForensicGrid;
    const std::vector<std::uint8_t> signs = KeyStream(key, "lmchipsg", ChipCount);
    // Four bytes per chip, so each shuffle step gets its own 32-bit word.
    const std::vector<std::uint8_t> shuffle = KeyStream(key, "lmchipor", ChipCount * 4);

    // A key-seeded permutation of the chips: the first half synchronise, the rest carry bits.
    std::vector<int> order(ChipCount);
    std::iota(order.begin(), order.end(), 0);
    for (int i = ChipCount - 1; i > 0; --i) {
        // The bytes form a little-endian word; the top byte is cast first so its shift is not done
        // in signed int.
        const std::uint32_t word = shuffle[4 * i] | shuffle[4 * i + 1] << 8 | shuffle[4 * i + 2] << 16 |
                                   static_cast<std::uint32_t>(shuffle[4 * i + 3]) << 24;
        // A Fisher-Yates step that swaps position i with a key-chosen position in 0..i.
        std::swap(order[i], order[word % static_cast<std::uint32_t>(i + 1)]);
    }
    FChips.resize(ChipCount);
    for (int chip = 0; chip < ChipCount; ++chip) {
        TMarkChip& c = FChips[chip];
        c.Column = static_cast<std::int16_t>(chip % Columns);
        c.Row = static_cast<std::int16_t>(chip / Columns);
        c.Sign = (signs[chip] & 1) ? 1 : -1;
        c.Bit = -1;
    }
    // The 2592 data slots cycle through the 256 coded bits, so bits 0 to 31 get eleven chips and
    // the others ten.
    for (int slot = ChipCount / 2; slot < ChipCount; ++slot)
        FChips[order[slot]].Bit = static_cast<std::int16_t>((slot - ChipCount / 2) % CodedBits);
}

std::vector<float> TMarkLayout::ChipValues(const std::vector<std::uint8_t>& codeword) const {
    std::vector<float> values(FChips.size());
    for (std::size_t chip = 0; chip < FChips.size(); ++chip) {
        const TMarkChip& c = FChips[chip];
        // For example, a chip with Sign -1 carrying a 0 bit becomes +1; synchronisation chips keep
        // their sign for every id.
        const bool negate = c.Bit >= 0 && !CodewordBit(codeword, c.Bit);
        values[chip] = negate ? -c.Sign : c.Sign;
    }
    return values;
}

std::vector<std::uint8_t> EncodeForensicId(std::uint64_t id) {
    std::vector<std::uint8_t> message(ForensicGrid::MessageBytes);
    for (int i = 0; i < ForensicGrid::MessageBytes; ++i)
        message[i] = static_cast<std::uint8_t>(id >> (8 * (ForensicGrid::MessageBytes - 1 - i)));
    return TReedSolomon(ForensicGrid::ParityBytes).Encode(message);
}
