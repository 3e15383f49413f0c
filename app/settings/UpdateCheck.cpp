/*
 * Runs one update check at a time as a chain of asynchronous fetches. Check fetches the update
 * file, and Fetched dispatches on stage_: that answer goes to Offer, which ends the check or
 * fetches the manifest, whose answer starts the signature fetch, whose answer goes to
 * OfferDownload. running_ blocks a second check, and every path ends in Restore, which resets the
 * cursor and button and emits Finished.
 */
#include "settings/UpdateCheck.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include "platform/ProgramFolder.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "settings/HttpFetch.h"
#include "settings/OptionForm.h"
#include "settings/ProductInfo.h"
#include "settings/Settings.h"
#include "settings/UpdateDialog.h"
#include "settings/UpdateHandover.h"
#include "settings/UpdateSchedule.h"
#include "widgets/WindowPlacement.h"
#include "widgets/ZemButton.h"

namespace {
const QString Caption = QStringLiteral("Tips");
// Nothing the maker publishes for a check comes near this; more is a broken or hostile server.
constexpr qsizetype MaxFetchedBytes = UpdateManifest::MaxManifestBytes;
// Shown both when the manifest or signature answer is oversized and when verification fails.
const QString UpdateNotVerifiedMessage =
    QStringLiteral("The update offered by the server could not be verified, so nothing was downloaded. "
                   "Please try again later.");

// The default ShowDialog: centres the dialog on the primary screen using its frame size, then runs
// it modally.
void ShowCentred(TUpdata_form& dialog) {
    dialog.move(CentredOnScreen(QGuiApplication::primaryScreen()->geometry(), dialog.frameGeometry().size()));
    dialog.exec();
}

void Tell(const QString& text) {
    Prompts().ShowMessage(nullptr, text, Caption, TPromptIcon::Information);
}
} // namespace

// programFolder_ resolves an empty folder at once; the settings store gets the argument as given
// and resolves it itself.
TUpdateCheck::TUpdateCheck(const TUpdateServer& server, Toption_form& options, TUpdata_form& dialog,
                           const QString& programFolder, QObject* parent)
    : QObject(parent), ShowDialog(ShowCentred), CanChangeFolder(IsWritableFolder), server_(server),
      options_(options), dialog_(dialog),
      programFolder_(programFolder.isEmpty() ? ProgramFolder() : programFolder),
      settings_(std::make_unique<TSettingsStore>(programFolder)),
      fetch_(std::make_unique<THttpFetch>(THttpFetch::SharedNetwork(), server.StallTimeoutMs)) {
    connect(fetch_.get(), &THttpFetch::Received, this, &TUpdateCheck::Received);
    connect(fetch_.get(), &THttpFetch::Finished, this, &TUpdateCheck::Fetched);
}

// Destroyed mid-check, it pops the wait cursor that Check pushed; Finished is not emitted then.
TUpdateCheck::~TUpdateCheck() {
    if (running_) {
        QApplication::restoreOverrideCursor();
    }
}

void TUpdateCheck::StartUpCheck(const QDate& today) {
    const TOptionValues& values = options_.Values();
    if (CountStartDay(*settings_, values.Interval, values.UpdateCheck, today)) {
        Check(0);
    }
}

void TUpdateCheck::Check(int tag) {
    // A build without the maker's web site has no update host: nothing to ask.
    if (running_ || server_.Host.isEmpty()) {
        return;
    }
    running_ = true;
    tag_ = tag;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    options_.CheckNow_Button->setEnabled(false);
    Fetch(TStage::UpdateFile, server_.UpdateFileAddress());
}

bool TUpdateCheck::Reports() const {
    // Network failures and "no update" are told only while the options form is shown or for
    // ReportingTag; refusals through Refuse are always told.
    return options_.isVisible() || tag_ == ReportingTag;
}

void TUpdateCheck::Fetch(TStage stage, const QUrl& address) {
    stage_ = stage;
    // Clears the previous stage's answer and overflow flag before the next request starts.
    text_.clear();
    tooLong_ = false;
    fetch_->Start(address);
}

void TUpdateCheck::Received(const QByteArray& piece) {
    text_ += piece;
    // Example: with the cap at N, the piece that brings the total to N+1 or more sets tooLong_ and
    // cancels the fetch.
    if (text_.size() > MaxFetchedBytes) {
        tooLong_ = true;
        fetch_->Cancel();
    }
}

void TUpdateCheck::Fetched(TFetchEnd end) {
    if (!running_) {
        return;
    }
    const QByteArray text = std::exchange(text_, QByteArray());
    // Checked before `end`, so the cancel that Received caused is told as an oversized answer, not
    // as a network failure.
    if (tooLong_) {
        if (stage_ == TStage::UpdateFile) {
            Refuse(QStringLiteral("Server is unavailable, please try again later!"));
        } else {
            Refuse(UpdateNotVerifiedMessage);
        }
        return;
    }
    if (end != TFetchEnd::Complete) {
        if (Reports()) {
            Tell(QStringLiteral("Can not updating, please check your network connection!"));
        }
        Restore();
        return;
    }
    switch (stage_) {
    case TStage::UpdateFile:
        // ReadUpdateFile, or anything Offer calls, throwing counts as an unavailable server.
        try {
            Offer(text);
        } catch (const std::exception&) {
            Refuse(QStringLiteral("Server is unavailable, please try again later!"));
        }
        break;
    case TStage::Manifest:
        manifest_ = text;
        Fetch(TStage::Signature, server_.SignatureAddress());
        break;
    case TStage::Signature:
        OfferDownload(text);
        break;
    }
}

void TUpdateCheck::Offer(const QByteArray& text) {
    const TUpdateOffer offer = ReadUpdateFile(text, ProductInfo::Version());
    if (offer.Verdict == TUpdateVerdict::NotNewer) {
        if (Reports()) {
            Tell(QStringLiteral("No updates available now!"));
        }
        Restore();
        return;
    }
    if (offer.Verdict == TUpdateVerdict::NothingOffered) {
        Restore();
        return;
    }
    // A linked offer ends the check here; the link opens only after OK and only for http or https.
    if (offer.HasLink) {
        const QUrl link(offer.Link);
        const bool webPage =
            link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https");
        if (Prompts().AskOkCancel(nullptr, offer.Announcement, Caption, TPromptIcon::Information) &&
            webPage) {
            Prompts().OpenUrl(link);
        }
        Restore();
        return;
    }
    // Only the package manager or an administrator can replace these files: say so instead of
    // offering a download that cannot be installed.
    if (UpdateHandover::InstalledByPackage(programFolder_)) {
        Refuse(offer.Announcement + QStringLiteral("\nThis copy of Norvane Lumetra was installed from its "
                                                   "Debian package: your package manager updates it."));
        return;
    }
    if (!CanChangeFolder(programFolder_)) {
        Refuse(offer.Announcement +
               QStringLiteral("\nYou cannot change the program folder \"%1\": an administrator must "
                              "install this update.")
                   .arg(QDir::toNativeSeparators(programFolder_)));
        return;
    }
    offer_ = offer;
    Fetch(TStage::Manifest, server_.ManifestAddress());
}

void TUpdateCheck::OfferDownload(const QByteArray& signature) {
    const TManifestCheck manifest = UpdateManifest::Check(manifest_, signature, server_.PublicKey,
                                                          offer_.Version, ProductInfo::Version());
    // The manifest must be validly signed for the offered version and list exactly the offer's
    // addresses and destinations before the user is asked.
    if (manifest.Verdict != TManifestVerdict::Valid ||
        !ListMatchesManifest(offer_.Addresses, offer_.Destinations, manifest.Manifest)) {
        Refuse(UpdateNotVerifiedMessage);
        return;
    }
    if (!Prompts().AskOkCancel(nullptr, offer_.Announcement, Caption, TPromptIcon::Information)) {
        Restore();
        return;
    }
    dialog_.Addresses = offer_.Addresses;
    dialog_.Destinations = offer_.Destinations;
    dialog_.Manifest = manifest_;
    dialog_.ManifestSignature = signature;
    // Restored before the modal dialog runs, so the cursor is normal, the button enabled and
    // Finished already emitted when it opens.
    Restore();
    ShowDialog(dialog_);
}

void TUpdateCheck::Refuse(const QString& text) {
    Tell(text);
    Restore();
}

void TUpdateCheck::Restore() {
    // Makes Restore safe to reach twice; Finished is emitted once per started check.
    if (!running_) {
        return;
    }
    running_ = false;
    options_.CheckNow_Button->setEnabled(true);
    QApplication::restoreOverrideCursor();
    emit Finished();
}
