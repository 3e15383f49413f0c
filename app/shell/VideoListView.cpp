/*
 * The scrolling list widget: a vertical scroll bar holds the pixel offset, and each paint redraws
 * the whole visible list through PaintVideoList at that offset. ListGeometry maps a y coordinate
 * and the offset to a row; presses, releases over the "More..." link and right clicks leave as
 * signals, and tool tips show a row's last-run state. Refresh must follow any change in the number
 * of records, so the bar's range and visibility match it.
 */
#include "shell/VideoListView.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include "shell/ListGeometry.h"
#include "shell/RunProgress.h"

namespace {

constexpr int kScrollBoxWidth = 17;

} // namespace

TVideoListView::TVideoListView(TShellState& state, const TListArtwork& artwork, QWidget* parent)
    : QWidget(parent), state_(state), artwork_(artwork), scrollBox_(new QScrollBar(Qt::Vertical, this)) {
    setFixedSize(ListGeometry::kAreaWidth, ListGeometry::kAreaHeight);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    scrollBox_->setGeometry(ListGeometry::kAreaWidth - kScrollBoxWidth, 0, kScrollBoxWidth,
                            ListGeometry::kAreaHeight);
    scrollBox_->setSingleStep(ListGeometry::kWheelStep);
    scrollBox_->setPageStep(ListGeometry::kAreaHeight);
    // A scroll change only schedules a repaint, and paintEvent reads the offset back from the bar.
    connect(scrollBox_, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    Refresh();
}

int TVideoListView::ScrollOffset() const {
    return scrollBox_->value();
}

void TVideoListView::ScrollBy(int pixels) {
    scrollBox_->setValue(scrollBox_->value() + pixels);
}

void TVideoListView::Refresh() {
    scrollBox_->setRange(0, ListGeometry::MaxScrollOffset(Count()));
    scrollBox_->setVisible(ListGeometry::ScrollBoxVisible(Count()));
    update();
}

void TVideoListView::ScrollToRow(int row) {
    if (row >= 0 && row < Count()) {
        scrollBox_->setValue(ListGeometry::OffsetShowingRow(row, ScrollOffset(), Count()));
    }
}

QString TVideoListView::ToolTipAt(QPoint at) const {
    const int row = ListGeometry::RowAt(at.y(), ScrollOffset());
    // Positions above the widget, and the empty space below the last record, give no tip.
    if (at.y() < 0 || row >= Count()) {
        return {};
    }
    return RunStateTip(state_.VideoList[row]->RunState);
}

bool TVideoListView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = ToolTipAt(help->pos());
    if (tip.isEmpty()) {
        // An empty tip also hides a tip still showing for another row.
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
}

void TVideoListView::paintEvent(QPaintEvent*) {
    if (state_.Closing) {
        return;
    }
    lastPicture_ = PaintVideoList(state_.VideoList, ScrollOffset(), artwork_);
    QPainter(this).drawImage(0, 0, lastPicture_);
}

void TVideoListView::mousePressEvent(QMouseEvent* event) {
    if (scrollBox_->isVisible() && scrollBox_->isEnabled()) {
        // Focus on the bar lets its arrow and page keys scroll the list after a click.
        scrollBox_->setFocus();
    }
    // The row is not checked against Count here; a press below the last record gives an index of
    // Count or more, which the receiver must test.
    emit RowPressed(ListGeometry::RowAt(event->position().toPoint().y(), ScrollOffset()));
}

void TVideoListView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const bool overLink = ListGeometry::OverMoreLink(at.x(), at.y(), ScrollOffset(), Count());
    // The cursor's shape also records whether the pointer is over the link, and mouseReleaseEvent
    // reads it back.
    setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TVideoListView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The link counts only with a selection and a hand cursor set by the last mouse move.
    if (state_.SelectedVideo >= 0 && cursor().shape() == Qt::PointingHandCursor) {
        emit MoreLinkReleased();
    }
    const int row = ListGeometry::RowAt(at.y(), ScrollOffset());
    // Only rows that hold a record open the menu, placed at the click's screen position.
    if (event->button() == Qt::RightButton && row < Count()) {
        emit ContextMenuRequested(mapToGlobal(at));
    }
}
