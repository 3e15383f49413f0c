#include "settings/UpdateServer.h"

#include "settings/UpdateSignature.h"

QUrl TUpdateServer::UpdateFileAddress() const {
    QString host = Host;
    while (host.endsWith(u'/')) {
        host.chop(1);
    }
    return QUrl(host + QStringLiteral("/update/lumetra/up.txt"));
}

TUpdateServer DefaultUpdateServer() {
    TUpdateServer server;
    server.Host = QStringLiteral(LUMETRA_UPDATE_HOST);
    server.PublicKey = UpdateSignature::TrustedPublicKey();
    return server;
}
