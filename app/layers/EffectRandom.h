// The random numbers of the effect pass (noise, scratches, the break-up of scratches): a small
// permuted congruential generator, fast enough to draw one number per colour byte of a frame.
// Seeded from the clock by default; tests seed it to get repeatable frames. One generator per
// effect pass, used by whichever thread runs the pass.
#pragma once

#include <cstdint>
#include <limits>

class TEffectRandom {
public:
    using result_type = uint32_t;

    // Seeded from the clock.
    TEffectRandom();
    explicit TEffectRandom(uint64_t seed) { Seed(seed); }

    void Seed(uint64_t seed);

    // 32 random bits (UniformRandomBitGenerator, so <random> distributions can use it).
    uint32_t operator()() {
        const uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rotation = static_cast<uint32_t>(old >> 59u);
        return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
    }
    static constexpr uint32_t min() { return 0; }
    static constexpr uint32_t max() { return std::numeric_limits<uint32_t>::max(); }

    // A whole number in 0..range − 1; 0 when range is 0 or less.
    int Random(int range) {
        if (range <= 0) {
            return 0;
        }
        return static_cast<int>((static_cast<uint64_t>((*this)()) * static_cast<uint64_t>(range)) >> 32);
    }

private:
    uint64_t state_ = 0;
};
