#pragma once

#include "forensic/ForensicKey.h"
#include "forensic/LumaPlane.h"

#include <cstdint>
#include <vector>

// Adds the invisible forensic mark of one id to luma planes. The pattern (the key's chips with the
// coded id, smoothed over the frame) is made once per frame size; per frame it only measures each
// block's texture, so flat areas get a weaker mark, and adds the pattern with a clamp. The same
// pattern goes on every frame, so cuts and frame-rate changes do not matter and nothing flickers.
class TMarkEmbedder {
public:
    TMarkEmbedder(const TForensicKey& key, std::uint64_t id);

    void Embed(std::uint8_t* plane, std::ptrdiff_t stride, int width, int height, TLumaRange range);

    // The mark's strength (its RMS in code values of a 0..255 range) on flat and busy blocks.
    static constexpr float FlatStrength = 0.45f;
    static constexpr float BusyStrength = 1.3f;

private:
    void PrepareSize(int width, int height);
    void MeasureTexture(const std::uint8_t* plane, std::ptrdiff_t stride, float rangeScale);

    std::vector<float> FChipValues;
    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::int8_t> FPattern;  // per pixel, RMS 32
    std::vector<std::uint16_t> FDither; // a few rows of 0..4095: rounds the fraction without a bias
    int FBlockColumns = 0;
    int FBlockRows = 0;
    std::vector<std::int16_t> FBlockGain; // per block, strength * 128
    std::vector<std::int16_t> FRowGain;   // one row of block gains spread to pixels
};
