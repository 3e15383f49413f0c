/*
 * Builds the borderless tip: a painted background clipped to rounded corners and three picture
 * buttons in one row. Skip accepts the dialog. The other two open ProductInfo addresses and are
 * hidden when their address is empty. Dragging with any button but the right one moves the window.
 */
#include "shell/windows/RunTip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QUrl>

#include "platform/UserPrompts.h"
#include "settings/ProductInfo.h"
#include "widgets/ButtonArtwork.h"
#include "widgets/WindowArtwork.h"
#include "widgets/WindowKeys.h"
#include "widgets/ZemButton.h"

namespace {
constexpr int ButtonTop = 290;
constexpr int ButtonWidth = 120;
constexpr int ButtonHeight = 34;
constexpr qreal CornerEllipse = 9;
} // namespace

QRegion RoundedWindowShape(const QSize& window) {
    QPainterPath outline;
    // The rectangle is one pixel larger than the window so the last column and row fall inside the
    // shape. The radii are half the 9-pixel corner ellipse, 4.5.
    outline.addRoundedRect(QRectF(0, 0, window.width() + 1, window.height() + 1), CornerEllipse / 2,
                           CornerEllipse / 2);
    return QRegion(outline.toFillPolygon().toPolygon());
}

TForm_run_tip::TForm_run_tip(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog | Qt::WindowStaysOnTopHint),
      background_(MakeRunTipBackground()) {
    setFixedSize(RunTipSize);
    setMask(RoundedWindowShape(RunTipSize));

    Download_Button = AddButton(QStringLiteral("Download"), 40);
    Follow_Button = AddButton(QStringLiteral("Follow Us"), 215);
    // Lefts 40, 215 and 390 with 120-pixel buttons leave equal 55-pixel gaps, and the last button
    // ends at 510.
    Skip_Button = AddButton(QStringLiteral("Skip"), 390);
    connect(Download_Button, &TZemButton::Click, this,
            [] { Prompts().OpenUrl(QUrl(ProductInfo::OtherProductPage())); });
    connect(Follow_Button, &TZemButton::Click, this,
            [] { Prompts().OpenUrl(QUrl(ProductInfo::SocialPage())); });
    connect(Skip_Button, &TZemButton::Click, this, &QDialog::accept);
    // Without an address to open, the button would do nothing.
    Download_Button->setHidden(ProductInfo::OtherProductPage().isEmpty());
    Follow_Button->setHidden(ProductInfo::SocialPage().isEmpty());
    SetDefaultButton(*this, *Skip_Button);
}

TZemButton* TForm_run_tip::AddButton(const QString& label, int left) {
    auto* button = new TZemButton(this);
    button->SetPicture(MakeButtonStrip(label, ButtonWidth, ButtonHeight));
    button->move(left, ButtonTop);
    return button;
}

void TForm_run_tip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, background_);
}

void TForm_run_tip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        return;
    }
    dragging_ = true;
    // Storing the offset rather than the press point keeps the spot under the pointer fixed while
    // mouseMoveEvent moves the window.
    grabOffset_ = event->globalPosition().toPoint() - pos();
}

void TForm_run_tip::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        move(event->globalPosition().toPoint() - grabOffset_);
    }
}

void TForm_run_tip::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}
