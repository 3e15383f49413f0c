// The update check: fetches the update file, reports "nothing new" and network failures only when
// asked by a command with tag 99 or while the options dialog is on screen, shows the announcement
// and then opens its web page or hands the download list to the update dialog. A download list is
// offered only after the signed manifest beside the update file has been verified and names
// exactly the listed files; a copy the user cannot update (a Debian package, a folder only an
// administrator may write) is told that a newer version exists and nothing more. The start-up
// check runs it silently when the schedule says it is due. The fetches run through the event loop
// (the window stays alive, no nested loop); a check asked for while one runs is ignored.
// Main thread only. Owned by the start-up sequence; the dialogs it uses outlive it.
#pragma once

#include <functional>
#include <memory>

#include <QDate>
#include <QObject>

#include "settings/UpdateFile.h"
#include "settings/UpdateServer.h"

class THttpFetch;
class TSettingsStore;
class TUpdata_form;
class Toption_form;
enum class TFetchEnd;

class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    // The tag of the Help menu's "Check Update": its check always reports its result.
    static constexpr int ReportingTag = 99;

    TUpdateCheck(const TUpdateServer& server, Toption_form& options, TUpdata_form& dialog,
                 const QString& programFolder = QString(), QObject* parent = nullptr);
    ~TUpdateCheck() override;

    // Starts a check asked for by a command with `tag`.
    void Check(int tag);
    // On the main window's first showing: counts the start day and checks when due.
    void StartUpCheck(const QDate& today);
    bool Running() const { return running_; }

    // Shows the update dialog; centred and modal by default. Tests replace it.
    std::function<void(TUpdata_form&)> ShowDialog;
    // Whether the running user may change the program folder. Tests replace it.
    std::function<bool(const QString& folder)> CanChangeFolder;

signals:
    // The check has restored the cursor and the "Check Now" button.
    void Finished();

private:
    // What the running fetch brings.
    enum class TStage { UpdateFile, Manifest, Signature };

    bool Reports() const;
    void Fetch(TStage stage, const QUrl& address);
    void Received(const QByteArray& piece);
    void Fetched(TFetchEnd end);
    void Offer(const QByteArray& text);
    void OfferDownload(const QByteArray& signature);
    void Refuse(const QString& text);
    void Restore();

    TUpdateServer server_;
    Toption_form& options_;
    TUpdata_form& dialog_;
    QString programFolder_;
    std::unique_ptr<TSettingsStore> settings_;
    std::unique_ptr<THttpFetch> fetch_;
    TStage stage_ = TStage::UpdateFile;
    QByteArray text_;
    bool tooLong_ = false;
    TUpdateOffer offer_;
    QByteArray manifest_;
    int tag_ = 0;
    bool running_ = false;
};
