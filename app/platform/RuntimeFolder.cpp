#include "platform/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens `path` as a folder of the running user without following a link, and makes it private;
// another user could have made it first in a shared temporary folder.
bool IsPrivateFolderOfUser(const std::string& path) {
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        return false;
    }
    struct stat status = {};
    const bool owned = fstat(folder, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid();
    const bool usable = owned && ((status.st_mode & 07777) == 0700 || fchmod(folder, 0700) == 0);
    close(folder);
    return usable;
}

} // namespace

std::string EnsureRuntimeFolder() {
    if (const char* current = std::getenv("XDG_RUNTIME_DIR"); current != nullptr && *current != '\0') {
        return current;
    }
    const char* temporary = std::getenv("TMPDIR");
    std::string path = temporary != nullptr && *temporary == '/' ? temporary : "/tmp";
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    path += "/lumetra-runtime-" + std::to_string(geteuid());
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    if (!IsPrivateFolderOfUser(path)) {
        return {};
    }
    setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    return path;
}
