// Keeping Lumetra to one running copy: a lock file says a copy runs, and a local socket of the same
// name lets a later copy hand its executable path to it. The running copy asks to be brought to
// the front only when that path equals its own (the same program started again); a copy started
// from elsewhere ends without effect. The received text is only compared, never opened or run.
//
// Owned by the start-up code for the whole run; main thread (the socket is served through the Qt
// event loop).
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // `name` names the lock file and the socket inside `folder` (empty: the user's runtime
    // folder, or the temporary folder when there is none). `ownPath` is this executable's path.
    TSingleInstance(const QString& name, const QString& folder, const QString& ownPath);

    // True when this is the first copy: it now holds the lock and serves later copies.
    bool Claim();
    // A later copy: hands `ownPath` to the running copy. False when nobody answered.
    bool HandOver(int timeoutMs = 2000);

    QString SocketPath() const { return socketPath_; }

signals:
    // The same program was started again; emitted on the main thread.
    void ActivationRequested();

private:
    void AcceptConnection();

    QString ownPath_;
    QString socketPath_;
    QLockFile lock_;
    QLocalServer server_;
};

// The name shared by every copy of the program.
inline constexpr char kSingleInstanceName[] = "Lumetra_Software";
