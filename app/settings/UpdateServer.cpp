/*
 * Builds the update addresses under one fixed folder on the configured host, and the default
 * server from build settings.
 */
#include "settings/UpdateServer.h"

#include "settings/UpdateManifest.h"
#include "settings/UpdateSignature.h"

namespace {
QUrl UnderUpdateFolder(QString host, const QString& name) {
    while (host.endsWith(u'/')) {
        host.chop(1);
    }
    return QUrl(host + QStringLiteral("/update/lumetra/") + name);
}
} // namespace

QUrl TUpdateServer::UpdateFileAddress() const {
    return UnderUpdateFolder(Host, QStringLiteral("up.txt"));
}

QUrl TUpdateServer::ManifestAddress() const {
    return UnderUpdateFolder(Host, QLatin1String(UpdateManifest::FileName));
}

QUrl TUpdateServer::SignatureAddress() const {
    return UnderUpdateFolder(Host, QLatin1String(UpdateManifest::SignatureName));
}

TUpdateServer DefaultUpdateServer() {
    TUpdateServer server;
    server.Host = QStringLiteral(LUMETRA_UPDATE_HOST);
    server.PublicKey = UpdateSignature::TrustedPublicKey();
    return server;
}
