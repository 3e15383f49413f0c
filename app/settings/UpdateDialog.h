// The update dialog ("Update"): downloads the files the update check listed, with a file counter
// "[i/N]", a gauge with " %" and a "Cancel" picture button, then writes "Update.dat", starts the
// updater and ends the program. Created once at start-up and shown modally by the check.
// Main thread only; the controls are children of the window, which owns them.
#pragma once

#include <functional>

#include <QDate>
#include <QDialog>
#include <QStringList>

#include "settings/UpdateServer.h"

class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class TSettingsStore;
class TUpdateDownload;
class TZemButton;
enum class TDownloadEnd;

class TUpdata_form : public QDialog {
    Q_OBJECT
public:
    // programFolder ends with a separator (empty: beside the running program).
    explicit TUpdata_form(const TUpdateServer& server, const QString& programFolder = QString(),
                          QWidget* parent = nullptr);
    ~TUpdata_form() override;

    // The two lists the check fills before showing the dialog, and the signed manifest it
    // verified them against (its exact bytes and detached signature).
    QStringList Addresses;
    QStringList Destinations;
    QByteArray Manifest;
    QByteArray ManifestSignature;

    // Starts the updater from the program folder; true when it started. Tests replace it.
    std::function<bool(const QString& programFolder)> StartUpdater;
    // Ends the program once the updater runs. Tests replace it.
    std::function<void()> EndProgram;
    // Today, for the schedule's reset. Tests replace it.
    std::function<QDate()> Today;
    // Milliseconds between showing and the first request.
    int StartDelayMs = 500;

    QLabel* Label_title; // "Updating ..."
    QLabel* Label_count; // "[i/N]"
    QProgressBar* Gauge;
    TZemButton* Cancel_Button;

    const TUpdateDownload& Download() const { return *download_; }

signals:
    // The run has ended and the dialog is about to close (whatever the end).
    void RunEnded(TDownloadEnd end);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override; // the title bar's close button cancels like "Cancel"
    void paintEvent(QPaintEvent* event) override;

private:
    void StartDownload();
    void FileStarted(int index, int count, qint64 length);
    void Progressed(qint64 value, qint64 maximum);
    void DownloadEnded(TDownloadEnd end);
    void HandOver();
    void Cancel_ButtonClick();

    QString programFolder_;
    std::unique_ptr<TUpdateDownload> download_;
    std::unique_ptr<TSettingsStore> settings_;
};
