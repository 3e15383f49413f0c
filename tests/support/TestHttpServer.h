// A tiny HTTP server on 127.0.0.1 (an ephemeral port) inside the test process: it answers GET
// requests from a table of paths, with or without a content length, and can go silent part-way
// through a body to play a stalled server. Unknown paths get 404. Main thread; it serves while the
// test waits on the event loop.
#pragma once

#include <QHostAddress>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

struct TServedFile {
    QByteArray Body;
    bool SendLength = true;
    qsizetype SilentAfter = -1; // bytes of the body sent before going silent; -1 sends it all
};

class TTestHttpServer : public QObject {
public:
    TTestHttpServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
            }
        });
    }

    QString Host() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    QString Address(const QString& path) const { return Host() + path; }

    QMap<QString, TServedFile> Files; // by path, e.g. "/update/lumetra/up.txt"
    QStringList Requests;             // paths in the order asked
    QStringList Agents;               // the User-Agent of each request

private:
    void Answer(QTcpSocket* socket) {
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) {
            return;
        }
        const QList<QByteArray> lines = request.split('\n');
        const QString path = QString::fromLatin1(lines.first().split(' ').value(1));
        for (const QByteArray& line : lines) {
            if (line.toLower().startsWith("user-agent:")) {
                Agents << QString::fromLatin1(line.mid(11).trimmed());
            }
        }
        Requests << path;
        pending_.remove(socket);
        if (!Files.contains(path)) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const TServedFile& file = Files[path];
        QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
        if (file.SendLength) {
            head += "Content-Length: " + QByteArray::number(file.Body.size()) + "\r\n";
        }
        socket->write(head + "\r\n");
        if (file.SilentAfter >= 0) {
            socket->write(file.Body.left(file.SilentAfter)); // and never more: the client must give up
            return;
        }
        socket->write(file.Body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QMap<QTcpSocket*, QByteArray> pending_;
};
