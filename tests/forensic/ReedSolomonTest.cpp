#include "forensic/ReedSolomon.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

struct TErrorCase {
    int Errors;
    bool Corrected;
};

// Flips `count` distinct bytes (message or parity) with non-zero error values.
std::vector<std::uint8_t> Damage(std::vector<std::uint8_t> codeword, int count, std::mt19937& random) {
    std::set<int> positions;
    while (static_cast<int>(positions.size()) < count)
        positions.insert(static_cast<int>(random() % codeword.size()));
    for (const int p : positions)
        codeword[p] ^= static_cast<std::uint8_t>(1 + random() % 255);
    return codeword;
}

} // namespace

// The payload's code (8 message bytes, 24 parity bytes) corrects up to 12 wrong bytes anywhere and
// refuses more rather than returning a wrong id.
TEST(ReedSolomonTest, CorrectsUpToItsLimitAndRefusesBeyond) {
    const TReedSolomon code(24);
    ASSERT_EQ(code.MaxCorrectable(), 12);
    const TErrorCase cases[] = {{0, true},   {1, true},   {5, true},   {11, true}, {12, true},
                                {13, false}, {16, false}, {24, false}, {32, false}};
    std::mt19937 random(7);
    for (const TErrorCase& c : cases)
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<std::uint8_t> message(8);
            for (auto& byte : message)
                byte = static_cast<std::uint8_t>(random());
            const std::vector<std::uint8_t> codeword = code.Encode(message);
            ASSERT_EQ(codeword.size(), 32u);
            const auto decoded = code.Decode(Damage(codeword, c.Errors, random));
            SCOPED_TRACE(testing::Message() << c.Errors << " errors, trial " << trial);
            if (c.Corrected) {
                ASSERT_TRUE(decoded.has_value());
                EXPECT_EQ(*decoded, message);
            } else {
                EXPECT_FALSE(decoded.has_value());
            }
        }
}
