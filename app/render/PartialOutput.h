// The hidden file an output is written under until it is complete: its name, creating it so that
// nothing but a new file of ours is ever written (never through a link, never over another file),
// and giving it its final name without replacing anything there. Main thread.
#pragma once

#include <optional>

#include <sys/types.h>

#include <QString>

// Which file a path leads to (following links), to tell whether two names are the same file.
struct TFileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
};

// std::nullopt when nothing is there (or the path leads nowhere).
std::optional<TFileIdentity> IdentityOf(const QString& path);

// ".<name>.partial.<ext>" beside `output`: hidden, keeping the extension the muxer goes by. Always
// the same for one output, so that a rerun writes over what a stopped or killed run left behind.
QString PartialName(const QString& output);

// Creates `partial` as a new, empty file of this user. A stale partial (a regular file of this
// user) is removed first; anything else at the name — a link, a folder, another user's file — is
// left alone and refused, with `error` saying why.
std::optional<TFileIdentity> CreatePartial(const QString& partial, QString* error);

// Renames `partial` to `output` when it is still the file CreatePartial made and nothing (not even
// a dangling link) is at `output`; false with `error` set otherwise, and then `partial` is kept.
bool PublishPartial(const QString& partial, const TFileIdentity& created, const QString& output,
                    QString* error);
