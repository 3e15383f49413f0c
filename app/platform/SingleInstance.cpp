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

TSingleInstance::TSingleInstance(const QString& name, const QString& folder, const QString& ownPath,
                                 TSingleInstanceTimings timings)
    : ownPath_(CanonicalOrSame(ownPath)), socketPath_(QDir(InstanceFolder(folder)).filePath(name)),
      timings_(timings), lock_(socketPath_ + QStringLiteral(".lock")) {
    lock_.setStaleLockTime(0); // held for the whole run; a crashed holder is found by its process id
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &TSingleInstance::AcceptConnection);
    listenCheck_.setInterval(timings_.listenCheckMs);
    connect(&listenCheck_, &QTimer::timeout, this, [this] {
        if (!server_.isListening()) {
            Listen();
        }
    });
}

bool TSingleInstance::Claim() {
    if (!lock_.tryLock(100)) {
        return false;
    }
    Listen();
    listenCheck_.start();
    return true;
}

void TSingleInstance::Listen() {
    // Holding the lock, any socket left here belongs to a copy that crashed, or to this one's
    // server that stopped.
    QLocalServer::removeServer(socketPath_);
    server_.listen(socketPath_);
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
        ServeConnection(socket);
    }
}

void TSingleInstance::ServeConnection(QLocalSocket* socket) {
    if (open_.size() >= kMaxOpenConnections) {
        QLocalSocket* oldest = open_.front();
        Forget(oldest);
        oldest->abort();
    }
    open_.push_back(socket);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        Forget(socket);
        socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadMessage(socket); });
    // A copy being started sends its line at once; anything slower holds a descriptor for nothing.
    QTimer::singleShot(timings_.connectionTimeoutMs, socket, &QLocalSocket::abort);
}

void TSingleInstance::ReadMessage(QLocalSocket* socket) {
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
}

void TSingleInstance::Forget(QLocalSocket* socket) {
    std::erase(open_, socket);
}
