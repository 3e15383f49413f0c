// Keeping Lumetra to one running copy: a lock file says a copy runs, and a local socket of the same
// name lets a later copy hand its executable path to it. The running copy asks to be brought to
// the front only when that path equals its own (the same program started again); a copy started
// from elsewhere ends without effect. The received text is only compared, never opened or run.
//
// The running copy keeps serving whatever connects: a connection that has not sent its line
// within a short time is dropped, only a few are kept open at once (the oldest goes first), and
// a server that stopped (when accepting fails, for one, the socket is closed and removed) is
// started again.
//
// Owned by the start-up code for the whole run; main thread (the socket is served through the Qt
// event loop).
#pragma once

#include <deque>

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

class QLocalSocket;

struct TSingleInstanceTimings {
    // A connection that has not sent its whole line this long after connecting is dropped.
    int connectionTimeoutMs = 2000;
    // How often the running copy checks that it still listens.
    int listenCheckMs = 2000;
};

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // Connections kept open at once.
    static constexpr int kMaxOpenConnections = 8;

    // `name` names the lock file and the socket inside `folder` (empty: the user's runtime
    // folder, or the temporary folder when there is none). `ownPath` is this executable's path.
    TSingleInstance(const QString& name, const QString& folder, const QString& ownPath,
                    TSingleInstanceTimings timings = {});

    // True when this is the first copy: it now holds the lock and serves later copies.
    bool Claim();
    // A later copy: hands `ownPath` to the running copy. False when nobody answered.
    bool HandOver(int timeoutMs = 2000);

    QString SocketPath() const { return socketPath_; }
    // True while the first copy's socket accepts connections.
    bool Listening() const { return server_.isListening(); }

signals:
    // The same program was started again; emitted on the main thread.
    void ActivationRequested();

private:
    void Listen();
    void AcceptConnection();
    void ServeConnection(QLocalSocket* socket);
    void ReadMessage(QLocalSocket* socket);
    void Forget(QLocalSocket* socket);

    QString ownPath_;
    QString socketPath_;
    TSingleInstanceTimings timings_;
    QLockFile lock_;
    QLocalServer server_;
    QTimer listenCheck_;
    std::deque<QLocalSocket*> open_; // oldest first; owned by server_ until deleted
};

// The name shared by every copy of the program.
inline constexpr char kSingleInstanceName[] = "Lumetra_Software";
