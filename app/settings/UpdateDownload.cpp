/*
 * Downloads the listed files for the update dialog. Start checks the manifest again and stages it
 * with its signature, then NextFile creates each staging file and starts its fetch. The fetch's
 * LengthKnown, Received and Finished signals feed FileLengthKnown, FilePiece and FileFetched,
 * which check the length, cap the bytes and compare the digest against the manifest's entry. Every
 * end goes through Finish, which clears running_ so late fetch signals are ignored, removes the
 * staging tree unless all files are verified, and emits Ended.
 */
#include "settings/UpdateDownload.h"

#include <cerrno>
#include <cstring>

#include <QFileInfo>

#include "settings/HttpFetch.h"
#include "settings/ProductInfo.h"
#include "settings/UpdateFile.h"
#include "settings/UpdateHandover.h"
#include "settings/UpdateSafeFiles.h"

namespace {
// Owner read and write, read only for everyone else.
constexpr mode_t StagedMode = 0644;
} // namespace

TUpdateDownload::TUpdateDownload(QNetworkAccessManager& network, const TUpdateServer& server,
                                 QString programFolder, QString programName, QObject* parent)
    : QObject(parent), server_(server), programFolder_(std::move(programFolder)),
      programName_(std::move(programName)),
      fetch_(std::make_unique<THttpFetch>(network, server.StallTimeoutMs)) {
    connect(fetch_.get(), &THttpFetch::LengthKnown, this, &TUpdateDownload::FileLengthKnown);
    connect(fetch_.get(), &THttpFetch::Received, this, &TUpdateDownload::FilePiece);
    connect(fetch_.get(), &THttpFetch::Finished, this, [this](TFetchEnd end) {
        if (running_) {
            FileFetched(end);
        }
    });
}

TUpdateDownload::~TUpdateDownload() = default;

void TUpdateDownload::Start(const QStringList& addresses, const QStringList& destinations,
                            const QByteArray& manifest, const QByteArray& signature) {
    addresses_ = addresses;
    destinations_ = destinations;
    // The list restarts with the program name; NextFile appends each destination's full path.
    updateList_ = QStringList{programName_};
    errorText_.clear();
    // NextFile increments first, so the first file is index 0.
    index_ = -1;
    running_ = true;
    if (Stage(manifest, signature)) {
        NextFile();
    }
}

// Checks the manifest once more (what reaches the updater must be what was verified), clears
// leftovers of an earlier run and stages the manifest with its signature.
bool TUpdateDownload::Stage(const QByteArray& manifest, const QByteArray& signature) {
    const TManifestCheck check =
        UpdateManifest::Check(manifest, signature, server_.PublicKey, QString(), ProductInfo::Version());
    if (check.Verdict != TManifestVerdict::Valid ||
        !ListMatchesManifest(addresses_, destinations_, check.Manifest)) {
        // A manifest that fails verification or does not match the list ends the run as Short
        // before anything is written.
        Finish(TDownloadEnd::Short);
        return false;
    }
    manifest_ = check.Manifest;
    const QString staging = UpdateHandover::StagingFolder(programFolder_);
    // Removing the leftovers of an earlier run first means the staging files start out new.
    if (!UpdateSafeFiles::RemoveTree(staging)) {
        CannotCreate(staging, errno);
        return false;
    }
    if (UpdateSafeFiles::MakeFolderInside(programFolder_, QLatin1String(UpdateHandover::StagingFolderName))
            .isEmpty()) {
        CannotCreate(staging, errno);
        return false;
    }
    for (const auto& [name, bytes] : {std::pair{UpdateManifest::FileName, &manifest},
                                      std::pair{UpdateManifest::SignatureName, &signature}}) {
        const QString path = staging + QLatin1String(name);
        if (!UpdateSafeFiles::WriteNew(path, *bytes, StagedMode)) {
            CannotCreate(path, errno);
            return false;
        }
    }
    return true;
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
    // With two files, indices 0 and 1 are fetched; at 2 the run ends as Finished.
    if (index_ >= addresses_.size()) {
        Finish(TDownloadEnd::Finished);
        return;
    }
    // The manifest names every pair (checked in Stage), so the entry exists.
    const QString relative = *RelativeDestination(destinations_[index_], addresses_[index_]);
    expected_ = manifest_.Find(relative);
    // For "Data/x.bin" the folder is "UpdateStaging/files/Data"; for "x.bin" section gives an
    // empty text and the folder is "UpdateStaging/files/".
    const QString folder = QLatin1String(UpdateHandover::StagingFolderName) + QStringLiteral("/files/") +
                           relative.section(u'/', 0, -2);
    // Only used to name the file in an error message.
    const QString staged = UpdateHandover::StagedPath(programFolder_, programFolder_ + relative);
    // Created in the folder as resolved, so no link on the way can move it elsewhere.
    const QString made = UpdateSafeFiles::MakeFolderInside(programFolder_, folder);
    const int descriptor =
        made.isEmpty() ? -1 : UpdateSafeFiles::CreateNew(made + relative.section(u'/', -1), StagedMode);
    if (descriptor < 0 || !file_.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        CannotCreate(staged, errno);
        return;
    }
    // The digest starts over for each file, so each is compared on its own.
    digester_ = UpdateManifest::TDigester();
    updateList_ << programFolder_ + relative;
    // The fetch starts only once the staging file is open.
    fetch_->Start(QUrl(addresses_[index_]));
}

void TUpdateDownload::FileLengthKnown(qint64 length) {
    if (!running_) {
        return;
    }
    // The announced length must equal the manifest's size before any byte is accepted.
    if (length != expected_->Size) {
        Finish(TDownloadEnd::Short); // not the file the manifest names
        return;
    }
    length_ = length;
    emit FileStarted(index_ + 1, static_cast<int>(addresses_.size()), length);
}

void TUpdateDownload::FilePiece(const QByteArray& piece) {
    if (!running_) {
        return;
    }
    // Bytes past the manifest's size are refused before they are written. With a size of 100, 90
    // received and a 20-byte piece, 110 > 100 ends the run as Short.
    if (value_ + piece.size() > expected_->Size || file_.write(piece) != piece.size()) {
        errorText_ = file_.errorString();
        Finish(TDownloadEnd::Short);
        return;
    }
    digester_.Add(piece);
    value_ += piece.size();
    emit Progressed(value_, length_);
}

void TUpdateDownload::FileFetched(TFetchEnd end) {
    // Flushing before close lets a failed write count against the file.
    const bool written = file_.flush();
    file_.close();
    if (end == TFetchEnd::NoLength) {
        Finish(TDownloadEnd::NoLength);
    } else if (end == TFetchEnd::Cancelled) {
        Finish(TDownloadEnd::Cancelled);
    } else if (end != TFetchEnd::Complete || !written || value_ != expected_->Size ||
               digester_.Result() != expected_->Digest) {
        Finish(TDownloadEnd::Short);
    } else {
        NextFile();
    }
}

void TUpdateDownload::CannotCreate(const QString& path, int error) {
    errorText_ = QStringLiteral("Cannot create file \"%1\". %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(error)));
    Finish(TDownloadEnd::CannotCreate);
}

void TUpdateDownload::Finish(TDownloadEnd end) {
    // Finish is the only way to end a run, so every end passes through the same cleanup.
    running_ = false; // the fetch's own end, if it still runs, is ignored from here on
    fetch_->Cancel();
    file_.close();
    if (end != TDownloadEnd::Finished) {
        // On Finished the staging folder stays for the updater; any other end deletes it with the
        // manifest.
        UpdateSafeFiles::RemoveTree(UpdateHandover::StagingFolder(programFolder_));
    }
    // Emitted last, so whoever handles Ended sees the run stopped and the staging cleaned up.
    emit Ended(end);
}
