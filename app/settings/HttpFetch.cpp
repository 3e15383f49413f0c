/*
 * Fetches one URL at a time and streams its body to the receiver. LengthKnown is emitted once the
 * Content-Length header is seen, Received for each piece of up to 1024 bytes, and Finished at most
 * once per request. A successful reply without a length is not read and ends as NoLength. End is
 * the single exit: it clears reply_ first, disconnects, aborts and deletes later, so late signals
 * and reentrant calls see nullptr.
 */
#include "settings/HttpFetch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>

THttpFetch::THttpFetch(QNetworkAccessManager& network, int stallTimeoutMs, QObject* parent)
    : QObject(parent), network_(network), stallTimeoutMs_(stallTimeoutMs) {}

THttpFetch::~THttpFetch() {
    if (reply_ != nullptr) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

QNetworkAccessManager& THttpFetch::SharedNetwork() {
    // The manager is created once on first use and parented to the application object; the proxy
    // setting is applied before it exists.
    static QNetworkAccessManager* network = [] {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        return new QNetworkAccessManager(QCoreApplication::instance());
    }();
    return *network;
}

void THttpFetch::Start(const QUrl& address) {
    if (reply_ != nullptr) {
        // A previous request is dropped without emitting Finished.
        QNetworkReply* old = reply_;
        reply_ = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    length_ = -1;
    received_ = 0;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // A request without progress for this long ends with an error instead of waiting forever.
    request.setTransferTimeout(stallTimeoutMs_);
    reply_ = network_.get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &THttpFetch::HeadersArrived);
    connect(reply_, &QNetworkReply::readyRead, this, &THttpFetch::ReadPiece);
    connect(reply_, &QNetworkReply::finished, this, &THttpFetch::ReplyFinished);
}

void THttpFetch::Cancel() {
    if (reply_ != nullptr) {
        End(TFetchEnd::Cancelled);
    }
}

void THttpFetch::HeadersArrived() {
    // A length of zero or more means the headers were already handled; ReadPiece calls this
    // function before every read.
    if (length_ >= 0 || reply_ == nullptr) {
        return;
    }
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 300) {
        return; // the error ends the request when it finishes
    }
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid()) {
        End(TFetchEnd::NoLength);
        return;
    }
    length_ = length.toLongLong();
    emit LengthKnown(length_);
}

void THttpFetch::ReadPiece() {
    if (reply_ == nullptr) {
        return;
    }
    HeadersArrived();
    // reply_ is checked on every turn because a handler of Received may end the fetch.
    while (reply_ != nullptr && length_ >= 0 && reply_->bytesAvailable() > 0) {
        const QByteArray piece = reply_->read(1024);
        received_ += piece.size();
        emit Received(piece); // a receiver may cancel
    }
}

void THttpFetch::ReplyFinished() {
    if (reply_ == nullptr) {
        return;
    }
    if (reply_->error() != QNetworkReply::NoError) {
        End(TFetchEnd::Failed);
        return;
    }
    // The rest of the body is drained before the byte counts are compared; draining may end the
    // fetch, hence the check that follows.
    ReadPiece();
    if (reply_ == nullptr) {
        return;
    }
    // Any mismatch counts as Short: a header of 1000 bytes with 800 received, or more bytes than
    // announced.
    End(received_ == length_ ? TFetchEnd::Complete : TFetchEnd::Short);
}

void THttpFetch::End(TFetchEnd end) {
    QNetworkReply* reply = reply_;
    // reply_ is cleared before Finished is emitted, so a Finished handler may call Start again.
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    emit Finished(end);
}
