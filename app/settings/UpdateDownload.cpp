#include "settings/UpdateDownload.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "settings/HttpFetch.h"
#include "settings/UpdateFile.h"
#include "settings/UpdateHandover.h"
#include "settings/UpdateSignature.h"

TUpdateDownload::TUpdateDownload(QNetworkAccessManager& network, const TUpdateServer& server,
                                 QString programFolder, QString programName, QObject* parent)
    : QObject(parent), server_(server), programFolder_(std::move(programFolder)),
      programName_(std::move(programName)),
      fetch_(std::make_unique<THttpFetch>(network, server.StallTimeoutMs)) {
    connect(fetch_.get(), &THttpFetch::LengthKnown, this, &TUpdateDownload::FileLengthKnown);
    connect(fetch_.get(), &THttpFetch::Received, this, &TUpdateDownload::FilePiece);
    connect(fetch_.get(), &THttpFetch::Finished, this, [this](TFetchEnd end) {
        if (running_) {
            fetchingSignature_ ? SignatureFetched(end) : FileFetched(end);
        }
    });
}

TUpdateDownload::~TUpdateDownload() = default;

void TUpdateDownload::Start(const QStringList& addresses, const QStringList& destinations) {
    addresses_ = addresses;
    destinations_ = destinations;
    staged_.clear();
    updateList_ = QStringList{programName_};
    errorText_.clear();
    index_ = -1;
    running_ = true;
    // Leftovers of an earlier run are never installed.
    QDir(UpdateHandover::StagingFolder(programFolder_)).removeRecursively();
    NextFile();
}

void TUpdateDownload::Cancel() {
    if (running_) {
        Finish(TDownloadEnd::Cancelled);
    }
}

void TUpdateDownload::NextFile() {
    ++index_;
    value_ = 0;
    length_ = 0;
    fetchingSignature_ = false;
    if (index_ >= addresses_.size()) {
        Finish(VerifyStaged() ? TDownloadEnd::Finished : TDownloadEnd::Short);
        return;
    }
    const std::optional<QString> destination =
        DownloadDestination(programFolder_, destinations_.value(index_), addresses_[index_]);
    const QString staged = destination ? UpdateHandover::StagedPath(programFolder_, *destination) : QString();
    if (staged.isEmpty()) {
        Finish(TDownloadEnd::Short); // a destination outside the program folder is never written
        return;
    }
    QDir().mkpath(QFileInfo(staged).path());
    file_.setFileName(staged);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        errorText_ = QStringLiteral("Cannot create file \"%1\". %2").arg(staged, file_.errorString());
        Finish(TDownloadEnd::CannotCreate);
        return;
    }
    staged_ << staged;
    updateList_ << *destination;
    fetch_->Start(QUrl(addresses_[index_]));
}

void TUpdateDownload::FileLengthKnown(qint64 length) {
    if (!running_ || fetchingSignature_) {
        return;
    }
    length_ = length;
    emit FileStarted(index_ + 1, static_cast<int>(addresses_.size()), length);
}

void TUpdateDownload::FilePiece(const QByteArray& piece) {
    if (!running_) {
        return;
    }
    if (fetchingSignature_) {
        signature_ += piece;
        return;
    }
    if (file_.write(piece) != piece.size()) {
        errorText_ = file_.errorString();
        Finish(TDownloadEnd::Short);
        return;
    }
    value_ += piece.size();
    emit Progressed(value_, length_);
}

void TUpdateDownload::FileFetched(TFetchEnd end) {
    file_.close();
    if (end == TFetchEnd::NoLength) {
        Finish(TDownloadEnd::NoLength);
    } else if (end != TFetchEnd::Complete) {
        Finish(end == TFetchEnd::Cancelled ? TDownloadEnd::Cancelled : TDownloadEnd::Short);
    } else {
        fetchingSignature_ = true;
        signature_.clear();
        fetch_->Start(QUrl(addresses_[index_] + QStringLiteral(".sig")));
    }
}

void TUpdateDownload::SignatureFetched(TFetchEnd end) {
    if (end == TFetchEnd::Cancelled) {
        Finish(TDownloadEnd::Cancelled);
        return;
    }
    // A missing signature fails the check after the last file, like a wrong one.
    QSaveFile signature(UpdateSignature::SignaturePath(staged_.last()));
    if (end == TFetchEnd::Complete && signature.open(QIODevice::WriteOnly)) {
        signature.write(signature_);
        signature.commit();
    }
    NextFile();
}

bool TUpdateDownload::VerifyStaged() const {
    for (const QString& staged : staged_) {
        if (!UpdateSignature::VerifyFile(staged, server_.PublicKey)) {
            return false;
        }
    }
    return true;
}

void TUpdateDownload::Finish(TDownloadEnd end) {
    running_ = false; // the fetch's own end, if it still runs, is ignored from here on
    fetch_->Cancel();
    file_.close();
    if (end != TDownloadEnd::Finished) {
        QDir(UpdateHandover::StagingFolder(programFolder_)).removeRecursively();
    }
    emit Ended(end);
}
