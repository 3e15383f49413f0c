#include "forensic/ReedSolomon.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

struct TErrorCase {
    int Errors;
    int Erasures; // damaged bytes the decoder is told about
    bool Corrected;
};

// Changes Errors + Erasures distinct bytes (message or parity); returns the erasures' indexes.
std::vector<int> Damage(std::vector<std::uint8_t>& codeword, const TErrorCase& c, std::mt19937& random) {
    std::set<int> positions;
    while (static_cast<int>(positions.size()) < c.Errors + c.Erasures)
        positions.insert(static_cast<int>(random() % codeword.size()));
    std::vector<int> erasures;
    for (const int p : positions) {
        codeword[p] ^= static_cast<std::uint8_t>(1 + random() % 255);
        if (static_cast<int>(erasures.size()) < c.Erasures)
            erasures.push_back(p);
    }
    return erasures;
}

} // namespace

// The payload's code (8 message bytes, 24 parity bytes) corrects up to 12 wrong bytes anywhere, or
// e wrong and f erased bytes while 2e + f <= 24, and refuses more rather than return a wrong id.
TEST(ReedSolomonTest, CorrectsUpToItsLimitAndRefusesBeyond) {
    const TReedSolomon code(24);
    ASSERT_EQ(code.MaxCorrectable(), 12);
    const TErrorCase cases[] = {{0, 0, true},   {1, 0, true},   {5, 0, true},   {11, 0, true},
                                {12, 0, true},  {13, 0, false}, {16, 0, false}, {24, 0, false},
                                {32, 0, false}, {0, 24, true},  {4, 16, true},  {6, 12, true},
                                {10, 4, true},  {7, 12, false}, {11, 4, false}, {10, 8, false}};
    std::mt19937 random(7);
    for (const TErrorCase& c : cases)
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<std::uint8_t> message(8);
            for (auto& byte : message)
                byte = static_cast<std::uint8_t>(random());
            const std::vector<std::uint8_t> codeword = code.Encode(message);
            ASSERT_EQ(codeword.size(), 32u);
            std::vector<std::uint8_t> received = codeword;
            const std::vector<int> erasures = Damage(received, c, random);
            const auto decoded = code.Decode(received, erasures);
            SCOPED_TRACE(testing::Message()
                         << c.Errors << " errors, " << c.Erasures << " erasures, trial " << trial);
            if (c.Corrected) {
                ASSERT_TRUE(decoded.has_value());
                EXPECT_EQ(*decoded, message);
            } else {
                EXPECT_FALSE(decoded.has_value());
            }
        }
}
