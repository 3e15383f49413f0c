// The user's runtime folder (XDG_RUNTIME_DIR), which Qt looks up at start and warns about on every
// run when it is unset (a login over ssh, a cron or batch job, a container). Plain POSIX; call it
// first thing in main, before Qt reads the environment, on the main thread.
#pragma once

#include <string>

// When XDG_RUNTIME_DIR is unset or empty, sets it to a private folder of the running user in the
// temporary folder ($TMPDIR, else /tmp): "lumetra-runtime-<user id>", mode 0700, created when
// missing. A name there that is not such a folder (another user's, a link, a file) is refused and
// the variable left unset. Returns the folder in use, or an empty string when none is.
std::string EnsureRuntimeFolder();
