#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The secret that seeds the forensic mark's patterns: 256 random bits. Without it nobody can read
// or forge a mark, so it lives in its own file, readable by its owner only.
struct TForensicKey {
    static constexpr int Size = 32;
    std::array<std::uint8_t, Size> Bytes{};

    static TForensicKey Random();
};

// Either the key or a message that says why there is none.
struct TForensicKeyResult {
    std::optional<TForensicKey> Key;
    std::string Error;
};

// Writes a new random key to `path` with mode 0600. Refuses an existing file or link (created
// exclusively, never following a link); returns an empty string or the reason it failed.
std::string WriteNewForensicKey(const std::string& path);

// Writes `key` the same way (tests and callers that made the key themselves).
std::string WriteForensicKey(const std::string& path, const TForensicKey& key);

// Reads a key file: exactly 32 bytes, or a clear error.
TForensicKeyResult ReadForensicKey(const std::string& path);
