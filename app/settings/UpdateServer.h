// Where and how the update check talks to the maker: the update file's address (the host is a
// setting of the build, the path is fixed), the signed manifest and its signature beside it, the
// key the manifest must be signed with, and how long a request may go without progress. Tests
// build their own. Plain values, any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

struct TUpdateServer {
    QString Host;         // scheme and host, e.g. "https://www.example.com"
    QByteArray PublicKey; // Ed25519 public key (32 bytes)
    int StallTimeoutMs = 30000;

    QUrl UpdateFileAddress() const; // <host>/update/lumetra/up.txt
    QUrl ManifestAddress() const;   // <host>/update/lumetra/manifest.json
    QUrl SignatureAddress() const;  // <host>/update/lumetra/manifest.json.sig
};

// The build's settings.
TUpdateServer DefaultUpdateServer();
