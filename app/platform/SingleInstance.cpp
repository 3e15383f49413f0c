#include "platform/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// A path longer than this is not one of ours; the connection is dropped.
constexpr qsizetype kMaxMessageBytes = 4096;

QString InstanceFolder(const QString& folder) {
    if (!folder.isEmpty()) {
        return folder;
    }
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString CanonicalOrSame(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

TSingleInstance::TSingleInstance(const QString& name, const QString& folder, const QString& ownPath)
    : ownPath_(CanonicalOrSame(ownPath)), socketPath_(QDir(InstanceFolder(folder)).filePath(name)),
      lock_(socketPath_ + QStringLiteral(".lock")) {
    lock_.setStaleLockTime(0); // held for the whole run; a crashed holder is found by its process id
    connect(&server_, &QLocalServer::newConnection, this, &TSingleInstance::AcceptConnection);
}

bool TSingleInstance::Claim() {
    if (!lock_.tryLock(100)) {
        return false;
    }
    // Holding the lock, any socket left here belongs to a copy that crashed.
    QLocalServer::removeServer(socketPath_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(socketPath_);
    return true;
}

bool TSingleInstance::HandOver(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(ownPath_.toUtf8() + '\n');
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

void TSingleInstance::AcceptConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxMessageBytes) {
                    socket->abort();
                }
                return;
            }
            const QString sentPath = QString::fromUtf8(socket->readLine(kMaxMessageBytes + 1)).trimmed();
            socket->disconnectFromServer();
            if (sentPath == ownPath_) {
                emit ActivationRequested();
            }
        });
    }
}
