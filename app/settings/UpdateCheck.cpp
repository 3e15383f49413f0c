#include "settings/UpdateCheck.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "platform/UserPrompts.h"
#include "settings/HttpFetch.h"
#include "settings/OptionForm.h"
#include "settings/ProductInfo.h"
#include "settings/Settings.h"
#include "settings/UpdateDialog.h"
#include "settings/UpdateFile.h"
#include "settings/UpdateSchedule.h"
#include "widgets/WindowPlacement.h"
#include "widgets/ZemButton.h"

namespace {
const QString Caption = QStringLiteral("Tips");

void ShowCentred(TUpdata_form& dialog) {
    dialog.move(CentredOnScreen(QGuiApplication::primaryScreen()->geometry(), dialog.frameGeometry().size()));
    dialog.exec();
}

void Tell(const QString& text) {
    Prompts().ShowMessage(nullptr, text, Caption, TPromptIcon::Information);
}
} // namespace

TUpdateCheck::TUpdateCheck(const TUpdateServer& server, Toption_form& options, TUpdata_form& dialog,
                           const QString& programFolder, QObject* parent)
    : QObject(parent), ShowDialog(ShowCentred), server_(server), options_(options), dialog_(dialog),
      settings_(std::make_unique<TSettingsStore>(programFolder)),
      fetch_(std::make_unique<THttpFetch>(THttpFetch::SharedNetwork(), server.StallTimeoutMs)) {
    connect(fetch_.get(), &THttpFetch::Received, this, [this](const QByteArray& piece) { text_ += piece; });
    connect(fetch_.get(), &THttpFetch::Finished, this, &TUpdateCheck::Fetched);
}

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
    if (running_) {
        return;
    }
    running_ = true;
    tag_ = tag;
    text_.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    options_.CheckNow_Button->setEnabled(false);
    fetch_->Start(server_.UpdateFileAddress());
}

bool TUpdateCheck::Reports() const {
    return options_.isVisible() || tag_ == ReportingTag;
}

void TUpdateCheck::Fetched(TFetchEnd end) {
    if (end != TFetchEnd::Complete) {
        if (Reports()) {
            Tell(QStringLiteral("Can not updating, please check your network connection!"));
        }
        Restore();
        return;
    }
    const QByteArray text = std::exchange(text_, QByteArray());
    try {
        Offer(text);
    } catch (const std::exception&) {
        Tell(QStringLiteral("Server is unavailable, please try again later!"));
        Restore();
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
    if (offer.Verdict == TUpdateVerdict::NothingOffered ||
        !Prompts().AskOkCancel(nullptr, offer.Announcement, Caption, TPromptIcon::Information)) {
        Restore();
        return;
    }
    if (offer.HasLink) {
        const QUrl link(offer.Link);
        if (link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https")) {
            Prompts().OpenUrl(link);
        }
        Restore();
        return;
    }
    dialog_.Addresses = offer.Addresses;
    dialog_.Destinations = offer.Destinations;
    Restore();
    ShowDialog(dialog_);
}

void TUpdateCheck::Restore() {
    if (!running_) {
        return;
    }
    running_ = false;
    options_.CheckNow_Button->setEnabled(true);
    QApplication::restoreOverrideCursor();
    emit Finished();
}
