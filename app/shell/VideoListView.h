// The video list area of the main window (434 × 408): draws the state's videos through
// PaintVideoList, scrolls with its own scroll box once the rows no longer fit, shows the hand
// cursor over "More...", the reason a video failed as the hint over its row, and reports presses, "More..."
// clicks and right clicks to the main window, which owns the state and decides what they do. Main thread
// only; the view reads the state it is given and never changes it.
#pragma once

#include <QImage>
#include <QWidget>

#include "pipeline/ShellState.h"
#include "shell/VideoListPainter.h"

class QScrollBar;

class TVideoListView : public QWidget {
    Q_OBJECT
public:
    // `state` outlives the view; `artwork` is copied.
    TVideoListView(TShellState& state, const TListArtwork& artwork, QWidget* parent);

    // The scroll position (the inner panel's top is −ScrollOffset()).
    int ScrollOffset() const;
    void ScrollBy(int pixels);
    QScrollBar* ScrollBox() const { return scrollBox_; }
    // Shows or hides the scroll box for the current count and repaints.
    void Refresh();
    // Scrolls as little as needed for record row `row` to show whole.
    void ScrollToRow(int row);
    // The hint at area point `at`: why the video of that row failed in the last run; empty when
    // there is nothing to say.
    QString ToolTipAt(QPoint at) const;
    // The bitmap the last paint showed (for tests and the screenshot check).
    const QImage& LastPicture() const { return lastPicture_; }

signals:
    // A mouse button went down over record row `row` (which may lie past the last record).
    void RowPressed(int row);
    // The left or right button was released over the "More..." link.
    void MoreLinkReleased();
    // The right button was released over a record row; `globalPos` is where the menu opens.
    void ContextMenuRequested(QPoint globalPos);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int Count() const { return static_cast<int>(state_.VideoList.size()); }

    TShellState& state_;
    TListArtwork artwork_;
    QScrollBar* scrollBox_;
    QImage lastPicture_;
};
