/*
 * Builds the fixed-size about dialog with the background picture painted over the whole window and
 * the version label placed just right of the AboutVersionCaption rectangle. AddLink adds two
 * caption and link rows. Clicking a link opens its target through Prompts(). A row whose address
 * is empty is hidden whole, caption included.
 */
#include "shell/windows/AboutBox.h"

#include <QLabel>
#include <QPainter>
#include <QUrl>

#include "platform/UserPrompts.h"
#include "settings/ProductInfo.h"
#include "widgets/ClickLabel.h"
#include "widgets/WindowArtwork.h"

namespace {
constexpr int CaptionLeft = 40;
constexpr int AddressLeft = 120;
constexpr int LineHeight = 20;
} // namespace

TABOUT_Form::TABOUT_Form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      background_(MakeAboutBackground(QStringLiteral("Norvane"))) {
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(AboutSize);
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);

    ver = new QLabel(ProductInfo::Version(), this);
    QFont versionFont(QStringLiteral("MS Sans Serif"));
    versionFont.setPixelSize(19);
    versionFont.setBold(true);
    ver->setFont(versionFont);
    ver->setStyleSheet(QStringLiteral("color: rgb(31, 127, 221);"));
    ver->setGeometry(AboutVersionCaption.right() + 7, AboutVersionCaption.top(), 100,
                     AboutVersionCaption.height());

    // A build without the maker's web site names no address.
    SupportLink = AddLink(QStringLiteral("Support:"), ProductInfo::SupportMail(), 186,
                          QUrl(QStringLiteral("mailto:") + ProductInfo::SupportMail()));
    // The home page row sits one line height plus 4 pixels below the support row, at top 210.
    HomeLink = AddLink(QStringLiteral("HomePage:"), ProductInfo::HomePage(), 186 + LineHeight + 4,
                       QUrl(ProductInfo::HomePage()));
}

TClickLabel* TABOUT_Form::AddLink(const QString& caption, const QString& address, int top,
                                  const QUrl& target) {
    auto* captionLabel = new QLabel(caption, this);
    captionLabel->setGeometry(CaptionLeft, top, AddressLeft - CaptionLeft, LineHeight);
    auto* link = new TClickLabel(address, this);
    // The link ends 20 pixels short of the right edge. width() is already the fixed AboutSize
    // width because setFixedSize runs first in the constructor.
    link->setGeometry(AddressLeft, top, width() - AddressLeft - 20, LineHeight);
    link->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
    // The target is captured by value, so the lambda keeps its own copy after AddLink returns.
    connect(link, &TClickLabel::Clicked, this, [target] { Prompts().OpenUrl(target); });
    captionLabel->setHidden(address.isEmpty());
    link->setHidden(address.isEmpty());
    return link;
}

void TABOUT_Form::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, background_);
}
