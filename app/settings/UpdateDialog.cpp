/*
 * Runs the update dialog: showing it starts a delayed download through TUpdateDownload, whose
 * FileStarted, Progressed and Ended signals drive the counter, the gauge and the closing. On a
 * finished run it writes "Update.dat" from the download's update list, resets the start-day
 * schedule, starts the "Upgrade" program and ends this one. Every other end tells the user why, or
 * nothing when cancelled, and then closes. "Cancel" and the title bar's close button take the same
 * path, asking first once bytes of the current file have arrived. StartUpdater, EndProgram and
 * Today hold the outside effects and can be replaced.
 */
#include "settings/UpdateDialog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>

#include "platform/ProgramFolder.h"
#include "platform/UserPrompts.h"
#include "settings/HttpFetch.h"
#include "settings/Settings.h"
#include "settings/UpdateDownload.h"
#include "settings/UpdateHandover.h"
#include "settings/UpdateSchedule.h"
#include "widgets/ButtonArtwork.h"
#include "widgets/ZemButton.h"

namespace {
constexpr QSize UpdateSize(436, 145);
const QString Caption = QStringLiteral("Tips");

// Started detached, with the program folder as its working folder, so the updater keeps running
// after this program exits.
bool StartUpgradeProgram(const QString& programFolder) {
    return QProcess::startDetached(programFolder + QStringLiteral("Upgrade"), {}, programFolder);
}

void Tell(QWidget* parent, const QString& text) {
    Prompts().ShowMessage(parent, text, Caption, TPromptIcon::Information);
}
} // namespace

// programFolder_ is declared before download_ and settings_, so it is set before both are built
// from it. The download's program name is the running executable's own file name, which becomes
// the first line of "Update.dat".
TUpdata_form::TUpdata_form(const TUpdateServer& server, const QString& programFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      StartUpdater(StartUpgradeProgram), EndProgram([] { QCoreApplication::exit(0); }),
      Today([] { return QDate::currentDate(); }),
      programFolder_(programFolder.isEmpty() ? ProgramFolder() : programFolder),
      download_(
          std::make_unique<TUpdateDownload>(THttpFetch::SharedNetwork(), server, programFolder_,
                                            QFileInfo(QCoreApplication::applicationFilePath()).fileName())),
      settings_(std::make_unique<TSettingsStore>(programFolder_)) {
    setWindowTitle(QStringLiteral("Update"));
    setFixedSize(UpdateSize);
    Label_title = new QLabel(QStringLiteral("Updating ..."), this);
    Label_title->setGeometry(16, 14, 200, 22);
    Label_count = new QLabel(this);
    Label_count->setGeometry(340, 14, 80, 22);
    Label_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Gauge = new QProgressBar(this);
    Gauge->setGeometry(16, 44, 404, 22);
    Gauge->setTextVisible(true);
    Cancel_Button = new TZemButton(this);
    Cancel_Button->SetPicture(MakeButtonStrip(QStringLiteral("Cancel"), 84, 28));
    Cancel_Button->move(336, 106);
    connect(Cancel_Button, &TZemButton::Click, this, &TUpdata_form::Cancel_ButtonClick);

    connect(download_.get(), &TUpdateDownload::FileStarted, this, &TUpdata_form::FileStarted);
    connect(download_.get(), &TUpdateDownload::Progressed, this, &TUpdata_form::Progressed);
    connect(download_.get(), &TUpdateDownload::Ended, this, &TUpdata_form::DownloadEnded);
}

TUpdata_form::~TUpdata_form() = default;

void TUpdata_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows "[1/N]" and a 0–100 gauge before the first length is known; FileStarted then switches
    // the gauge to per mille.
    Label_count->setText(QStringLiteral("[1/%1]").arg(Addresses.size()));
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    Gauge->setFormat(QStringLiteral("0 %"));
    // StartDownload checks again that the dialog is still visible and idle, so a dialog closed
    // within the delay, or shown twice, starts no second run.
    QTimer::singleShot(StartDelayMs, this, &TUpdata_form::StartDownload);
}

void TUpdata_form::StartDownload() {
    if (isVisible() && !download_->Running()) {
        download_->Start(Addresses, Destinations, Manifest, ManifestSignature);
    }
}

void TUpdata_form::FileStarted(int index, int count, qint64 /*length*/) {
    // The gauge counts in bytes; files past 2 GiB would overflow it, so it counts per mille then.
    Gauge->setRange(0, 1000);
    Gauge->setValue(0);
    Gauge->setFormat(QStringLiteral("0 %"));
    Label_count->setText(QStringLiteral("[%1/%2]").arg(index).arg(count));
}

void TUpdata_form::Progressed(qint64 value, qint64 maximum) {
    // A zero maximum counts as complete. For example, 250 of 1000 bytes gives a share of 0.25:
    // gauge 250 of 1000, text "25 %".
    const double share = maximum > 0 ? static_cast<double>(value) / static_cast<double>(maximum) : 1.0;
    Gauge->setValue(static_cast<int>(share * 1000.0));
    Gauge->setFormat(QStringLiteral("%1 %").arg(qRound(share * 100.0)));
}

void TUpdata_form::DownloadEnded(TDownloadEnd end) {
    switch (end) {
    case TDownloadEnd::NoLength:
        Tell(this, QStringLiteral("Can not updating, please check your network connection!"));
        break;
    case TDownloadEnd::Short:
        Tell(this, QStringLiteral("Downloading error! Please try again later."));
        break;
    case TDownloadEnd::CannotCreate:
        Prompts().ShowMessage(this, download_->ErrorText(), QStringLiteral("Norvane Lumetra"),
                              TPromptIcon::Error);
        break;
    case TDownloadEnd::Finished:
        HandOver();
        break;
    case TDownloadEnd::Cancelled:
        break;
    }
    // The base QDialog::reject is called, not the override, because the override goes through
    // Cancel_ButtonClick, which could ask again or cancel a run that has already ended.
    emit RunEnded(end);
    QDialog::reject();
}

void TUpdata_form::HandOver() {
    Gauge->setFormat(QStringLiteral("100 %"));
    Tell(this, QStringLiteral("Downloading finished, the software will restart to complete update."));
    // The list always starts with the program name, so first() is the name and mid(1) the
    // destination paths.
    const QStringList& list = download_->UpdateList();
    if (!UpdateHandover::WriteList(programFolder_, list.first(), list.mid(1))) {
        Tell(this, QStringLiteral("Downloading error! Please try again later."));
        // The updater is not started; DownloadEnded still emits RunEnded(Finished) and closes the
        // dialog.
        return;
    }
    // The schedule is reset before the updater starts, because EndProgram follows straight after a
    // successful start.
    ResetStartDays(*settings_, Today());
    if (StartUpdater(programFolder_)) {
        EndProgram();
    } else {
        Prompts().ShowMessage(this,
                              QStringLiteral("Restart failed, please close other programs and try again."),
                              QStringLiteral("Norvane Lumetra"), TPromptIcon::Information);
    }
}

void TUpdata_form::Cancel_ButtonClick() {
    // Value is the byte count of the current file only, so before the first bytes of each file
    // there is no question.
    if (download_->Value() > 0 &&
        !Prompts().AskOkCancel(this, QStringLiteral("In updating process, are you sure to exit?"), Caption,
                               TPromptIcon::Question)) {
        return;
    }
    if (download_->Running()) {
        // The download's Ended signal reaches DownloadEnded, which closes the dialog; with no run,
        // the dialog closes directly.
        download_->Cancel(); // ends the run, which closes the dialog
    } else {
        QDialog::reject();
    }
}

void TUpdata_form::reject() {
    Cancel_ButtonClick();
}

void TUpdata_form::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(250, 250, 252));
    shade.setColorAt(1, QColor(214, 222, 234));
    // Vertical gradient from near white at the top to blue-grey at the bottom; the tip sits
    // between the gauge and the button.
    painter.fillRect(rect(), shade);
    painter.setPen(QColor(70, 80, 96));
    painter.drawText(QRect(16, 76, 404, 22), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Tip: After updated, program will be restart automatically."));
}
