// The update dialog's work without its window: checks the signed manifest again, stages it for the
// updater, downloads each listed file into the staging folder (never through a link) and checks
// its size and digest against the manifest, and ends with the update list for "Update.dat". A
// failed or cancelled run deletes what it staged, so the installed program is never touched.
// Main thread; everything arrives through the event loop.
#pragma once

#include <memory>

#include <QFile>
#include <QObject>
#include <QStringList>

#include "settings/UpdateManifest.h"
#include "settings/UpdateServer.h"

class QNetworkAccessManager;
class THttpFetch;
enum class TFetchEnd;

enum class TDownloadEnd {
    Finished,     // every file staged and verified
    NoLength,     // a download's length was not available
    Short,        // a download ended short, failed, was refused or did not match the manifest
    CannotCreate, // a staging folder or file could not be created (ErrorText says why)
    Cancelled,
};

class TUpdateDownload : public QObject {
    Q_OBJECT
public:
    // programFolder ends with a separator; programName is the program's own file name.
    TUpdateDownload(QNetworkAccessManager& network, const TUpdateServer& server, QString programFolder,
                    QString programName, QObject* parent = nullptr);
    ~TUpdateDownload() override;

    // Starts a run over the pairs, which the signed manifest (its exact bytes and detached
    // signature) must name exactly; a finished run may be started again.
    void Start(const QStringList& addresses, const QStringList& destinations, const QByteArray& manifest,
               const QByteArray& signature);
    // Marks the run cancelled; Ended(Cancelled) follows.
    void Cancel();
    bool Running() const { return running_; }

    // Bytes of the current file so far.
    qint64 Value() const { return value_; }
    // Program name, then the destination of each file (valid after Ended(Finished)).
    const QStringList& UpdateList() const { return updateList_; }
    const QString& ErrorText() const { return errorText_; }

signals:
    // File `index` of `count` (1-based) has announced its length.
    void FileStarted(int index, int count, qint64 length);
    void Progressed(qint64 value, qint64 maximum);
    void Ended(TDownloadEnd end);

private:
    bool Stage(const QByteArray& manifest, const QByteArray& signature);
    void NextFile();
    void FileLengthKnown(qint64 length);
    void FilePiece(const QByteArray& piece);
    void FileFetched(TFetchEnd end);
    void CannotCreate(const QString& path, int error);
    void Finish(TDownloadEnd end);

    TUpdateServer server_;
    QString programFolder_;
    QString programName_;
    std::unique_ptr<THttpFetch> fetch_;
    QStringList addresses_;
    QStringList destinations_;
    TUpdateManifest manifest_;
    const TManifestFile* expected_ = nullptr; // the manifest's entry for the current file
    UpdateManifest::TDigester digester_;
    QStringList updateList_;
    int index_ = -1;
    bool running_ = false;
    QFile file_;
    qint64 value_ = 0;
    qint64 length_ = 0;
    QString errorText_;
};
