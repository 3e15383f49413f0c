#include "layers/EffectRandom.h"

#include <chrono>

TEffectRandom::TEffectRandom() {
    Seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void TEffectRandom::Seed(uint64_t seed) {
    // Step once past the seed so that nearby seeds do not start with nearby numbers.
    state_ = seed + 1442695040888963407ULL;
    (*this)();
}
