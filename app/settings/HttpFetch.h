// One plain GET over Qt Network with the system's proxy settings and the program's file name as
// agent. The body arrives in pieces through Received; a response without a content length fails
// at once, and a request that makes no progress for the stall time is given up. Lives on the main
// thread; its signals arrive there through the event loop (no nested loop).
#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;

enum class TFetchEnd {
    Complete,  // every announced byte arrived
    NoLength,  // the response named no content length
    Failed,    // connection or HTTP error, or the stall time passed
    Short,     // the body ended before the announced length
    Cancelled, // Cancel() was called
};

class THttpFetch : public QObject {
    Q_OBJECT
public:
    // The manager is shared and outlives the fetch.
    THttpFetch(QNetworkAccessManager& network, int stallTimeoutMs, QObject* parent = nullptr);
    ~THttpFetch() override;

    // Starts a request; a running one is cancelled first (without its Finished).
    void Start(const QUrl& address);
    // Ends the running request; Finished(Cancelled) follows at once.
    void Cancel();
    bool Running() const { return reply_ != nullptr; }
    qint64 Length() const { return length_; }

    // The manager the program's requests share, set to use the system's proxy.
    static QNetworkAccessManager& SharedNetwork();

signals:
    void LengthKnown(qint64 length);
    void Received(const QByteArray& piece);
    void Finished(TFetchEnd end);

private:
    void HeadersArrived();
    void ReadPiece();
    void ReplyFinished();
    void End(TFetchEnd end);

    QNetworkAccessManager& network_;
    int stallTimeoutMs_;
    QPointer<QNetworkReply> reply_;
    qint64 length_ = -1;
    qint64 received_ = 0;
};
