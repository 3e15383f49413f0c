/*
 * Makes, writes and reads the forensic key file with POSIX calls and libsodium. A key is written
 * only into a newly created file, is synced to disk, and the file is unlinked if the write fails.
 * Reading demands exactly TForensicKey::Size bytes, and the bytes left in buffers are wiped with
 * sodium_memzero.
 */
#include "forensic/ForensicKey.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

namespace {

std::string SystemError(const std::string& what, const std::string& path) {
    // Uses errno, so it must run before any later call can change it; both callers build the
    // message before close.
    return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // Short writes loop until every byte is out. EINTR is retried, and a write of 0 counts as
        // failure so the loop cannot spin.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

TForensicKey TForensicKey::Random() {
    // sodium_init may be called again and again; only a negative result means failure.
    if (sodium_init() < 0)
        std::abort(); // no random source: a key must never be made without one
    TForensicKey key;
    randombytes_buf(key.Bytes.data(), key.Bytes.size());
    return key;
}

std::string WriteNewForensicKey(const std::string& path) {
    TForensicKey key = TForensicKey::Random();
    std::string error = WriteForensicKey(path, key);
    // The local copy of the key is wiped whether the write succeeded or not.
    sodium_memzero(key.Bytes.data(), key.Bytes.size());
    return error;
}

std::string WriteForensicKey(const std::string& path, const TForensicKey& key) {
    // O_EXCL also refuses a link at the path, dangling or not; O_NOFOLLOW says so twice.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return "Cannot write the key " + path + ": the file already exists (a key is never overwritten)";
        return SystemError("Cannot create the key", path);
    }
    // fsync makes success mean the key has reached the disk, not just the page cache.
    const bool written = WriteAll(fd, key.Bytes.data(), key.Bytes.size()) && ::fsync(fd) == 0;
    const std::string error = written ? std::string() : SystemError("Cannot write the key", path);
    ::close(fd);
    if (!written)
        ::unlink(path.c_str()); // a short key file must not be mistaken for a key later
    return error;
}

TForensicKeyResult ReadForensicKey(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {std::nullopt, SystemError("Cannot read the key", path)};
    TForensicKey key;
    // One byte more than a key, to see a file that is too long.
    std::array<std::uint8_t, TForensicKey::Size + 1> buffer{};
    std::size_t total = 0;
    // Reading stops at end of file or at Size + 1 bytes, so any longer file is reported as "more".
    // Example: 33 or more bytes reports "more", and a 10-byte file reports "10".
    while (total < buffer.size()) {
        const ssize_t got = ::read(fd, buffer.data() + total, buffer.size() - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const std::string error = SystemError("Cannot read the key", path);
            ::close(fd);
            return {std::nullopt, error};
        }
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (total != TForensicKey::Size) {
        sodium_memzero(buffer.data(), buffer.size());
        return {std::nullopt, "The key " + path +
                                  " is not a forensic key: it must hold exactly 32 bytes, it holds " +
                                  (total > TForensicKey::Size ? std::string("more") : std::to_string(total))};
    }
    std::memcpy(key.Bytes.data(), buffer.data(), TForensicKey::Size);
    sodium_memzero(buffer.data(), buffer.size());
    return {key, {}};
}
