/*
 * Implements Reed-Solomon coding over GF(256) using exponent and logarithm tables that are built
 * once and shared. The constructor builds the generator with roots a^0 to a^(parity-1). Encode
 * divides the message by that generator and appends the remainder as parity. Decode computes
 * syndromes, builds a locator for the erasures and extends it with Berlekamp-Massey, finds error
 * positions by Chien search and their values by Forney. It then checks that every syndrome is zero
 * before returning the message bytes, and returns nothing when the codeword cannot be corrected.
 */
#include "forensic/ReedSolomon.h"

#include <array>

namespace {

struct TGaloisTables {
    // The table is doubled to 512 entries so that Log[a] + Log[b], at most 508, can index it
    // without a modulo.
    std::array<std::uint8_t, 512> Exp{};
    std::array<int, 256> Log{};

    TGaloisTables() {
        int value = 1;
        for (int power = 0; power < 255; ++power) {
            Exp[power] = static_cast<std::uint8_t>(value);
            Log[value] = power;
            value <<= 1;
            // When the shift passes eight bits, XOR with the field polynomial brings the value
            // back into a byte.
            if (value & 0x100)
                value ^= 0x11d;
        }
        for (int power = 255; power < 512; ++power)
            Exp[power] = Exp[power - 255];
    }
};

const TGaloisTables& Gf() {
    static const TGaloisTables tables;
    return tables;
}

std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
    if (a == 0 || b == 0)
        return 0;
    // Log[0] is never set, which is why zero operands are handled first.
    return Gf().Exp[Gf().Log[a] + Gf().Log[b]];
}

std::uint8_t Div(std::uint8_t a, std::uint8_t b) {
    if (a == 0)
        return 0;
    return Gf().Exp[(Gf().Log[a] + 255 - Gf().Log[b]) % 255];
}

std::uint8_t Pow(int power) {
    // The double modulo maps negative powers into 0..254, so Pow(-1) is Exp[254], the inverse of
    // a.
    return Gf().Exp[((power % 255) + 255) % 255];
}

// Polynomials below are stored lowest power first.
std::uint8_t Evaluate(const std::vector<std::uint8_t>& poly, std::uint8_t x) {
    std::uint8_t result = 0;
    // Horner's rule, starting from the highest coefficient at the back.
    for (auto it = poly.rbegin(); it != poly.rend(); ++it)
        result = static_cast<std::uint8_t>(Mul(result, x) ^ *it);
    return result;
}

} // namespace

TReedSolomon::TReedSolomon(int parityBytes) : FParity(parityBytes) {
    // g(x) = prod (x - a^i), highest power first.
    FGenerator = {1};
    for (int i = 0; i < FParity; ++i) {
        std::vector<std::uint8_t> next(FGenerator.size() + 1, 0);
        for (std::size_t j = 0; j < FGenerator.size(); ++j) {
            next[j] ^= FGenerator[j];
            // Multiplying by (x + a^i), since subtraction is XOR in this field; FGenerator[0]
            // stays the leading 1.
            next[j + 1] ^= Mul(FGenerator[j], Pow(i));
        }
        FGenerator = next;
    }
}

std::vector<std::uint8_t> TReedSolomon::Encode(const std::vector<std::uint8_t>& message) const {
    std::vector<std::uint8_t> remainder(FParity, 0);
    for (const std::uint8_t byte : message) {
        // Long division as a shift register: remainder[0] is the highest remainder coefficient,
        // and FGenerator[j + 1] skips the leading 1.
        const std::uint8_t factor = byte ^ remainder[0];
        remainder.erase(remainder.begin());
        remainder.push_back(0);
        for (int j = 0; j < FParity; ++j)
            remainder[j] ^= Mul(FGenerator[j + 1], factor);
    }
    std::vector<std::uint8_t> codeword = message;
    codeword.insert(codeword.end(), remainder.begin(), remainder.end());
    return codeword;
}

std::optional<std::vector<std::uint8_t>> TReedSolomon::Decode(const std::vector<std::uint8_t>& codeword,
                                                              const std::vector<int>& erasures) const {
    const int length = static_cast<int>(codeword.size());
    const int erased = static_cast<int>(erasures.size());
    // Past 255 bytes, positions would repeat powers of a; more than FParity erasures cannot be
    // solved.
    if (length <= FParity || length > 255 || erased > FParity)
        return std::nullopt;
    // Byte k of the codeword is the coefficient of x^(length-1-k).
    std::vector<std::uint8_t> received(codeword.rbegin(), codeword.rend());
    std::vector<std::uint8_t> syndromes(FParity);
    bool clean = true;
    for (int i = 0; i < FParity; ++i) {
        // Evaluating at the generator's roots gives all-zero syndromes exactly when the received
        // word is a codeword.
        syndromes[i] = Evaluate(received, Pow(i));
        clean = clean && syndromes[i] == 0;
    }
    const std::vector<std::uint8_t> message(codeword.begin(), codeword.end() - FParity);
    // With no errors, the message is the codeword minus its trailing parity bytes.
    if (clean)
        return message;

    // The erasures' locator, prod (1 - X x) with X = a^position.
    std::vector<std::uint8_t> locator{1};
    for (const int index : erasures) {
        if (index < 0 || index >= length)
            return std::nullopt;
        // Byte k is the coefficient of x^(length-1-k); in a 32-byte codeword, byte 0 gives X =
        // a^31.
        const std::uint8_t x = Pow(length - 1 - index);
        std::vector<std::uint8_t> next(locator.size() + 1, 0);
        for (std::size_t i = 0; i < locator.size(); ++i) {
            next[i] ^= locator[i];
            next[i + 1] ^= Mul(locator[i], x);
        }
        locator = next;
    }

    // Berlekamp-Massey from the erasures' locator: the locator of errors and erasures together.
    std::vector<std::uint8_t> previous = locator;
    int errors = erased, shift = 1;
    std::uint8_t previousDiscrepancy = 1;
    // The first `erased` syndromes are already accounted for by the erasure locator, so the
    // iteration starts after them.
    for (int n = erased; n < FParity; ++n) {
        std::uint8_t discrepancy = syndromes[n];
        for (int i = 1; i <= errors && i < static_cast<int>(locator.size()); ++i)
            discrepancy ^= Mul(locator[i], syndromes[n - i]);
        if (discrepancy == 0) {
            ++shift;
            continue;
        }
        const std::uint8_t scale = Div(discrepancy, previousDiscrepancy);
        std::vector<std::uint8_t> updated = locator;
        if (updated.size() < previous.size() + shift)
            updated.resize(previous.size() + shift, 0);
        for (std::size_t i = 0; i < previous.size(); ++i)
            updated[i + shift] ^= Mul(scale, previous[i]);
        // The locator grows only when twice its current error count is at most n + erased; the old
        // locator then becomes the one later corrections are scaled from.
        if (2 * errors <= n + erased) {
            previous = locator;
            errors = n + 1 + erased - errors;
            previousDiscrepancy = discrepancy;
            shift = 1;
        } else {
            ++shift;
        }
        locator = updated;
    }
    // Zero high terms are trimmed so that the size matches the true degree.
    while (locator.size() > 1 && locator.back() == 0)
        locator.pop_back();
    // Reject when 2 * errors + erasures exceeds the parity count, or when the degree differs from
    // the count the iteration tracked.
    if (2 * (errors - erased) + erased > FParity || static_cast<int>(locator.size()) - 1 != errors)
        return std::nullopt;

    // Chien search: positions p where locator(a^-p) == 0.
    std::vector<int> positions;
    // A root at a^-p marks coefficient p, which is byte length-1-p.
    for (int p = 0; p < length; ++p)
        if (Evaluate(locator, Pow(-p)) == 0)
            positions.push_back(p);
    // Fewer roots than the degree means the locator does not split over these positions, so the
    // word is uncorrectable.
    if (static_cast<int>(positions.size()) != errors)
        return std::nullopt;

    // Forney: error values from the evaluator omega = S(x) * locator(x) mod x^parity.
    std::vector<std::uint8_t> omega(FParity, 0);
    for (int i = 0; i < FParity; ++i)
        for (std::size_t j = 0; j < locator.size() && j <= static_cast<std::size_t>(i); ++j)
            omega[i] ^= Mul(syndromes[i - j], locator[j]);
    // In characteristic 2, only the odd-power terms survive differentiation, so the even slots
    // stay zero.
    std::vector<std::uint8_t> derivative(locator.size() > 1 ? locator.size() - 1 : 1, 0);
    for (std::size_t i = 1; i < locator.size(); i += 2)
        derivative[i - 1] = locator[i];
    for (const int p : positions) {
        const std::uint8_t inverse = Pow(-p);
        const std::uint8_t denominator = Evaluate(derivative, inverse);
        if (denominator == 0)
            return std::nullopt;
        // With roots starting at a^0 the magnitude carries an extra factor X = a^p.
        const std::uint8_t magnitude = Mul(Pow(p), Div(Evaluate(omega, inverse), denominator));
        received[p] ^= magnitude;
    }
    // Syndromes are checked again so that a miscorrection onto another wrong word is rejected.
    for (int i = 0; i < FParity; ++i)
        if (Evaluate(received, Pow(i)) != 0)
            return std::nullopt;
    // The bytes are reversed back to codeword order, and dropping the last FParity bytes removes
    // the parity.
    std::vector<std::uint8_t> corrected(received.rbegin(), received.rend());
    corrected.resize(length - FParity);
    return corrected;
}
