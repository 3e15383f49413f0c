// The preview's display panel: a black 400 × 300 area under the main window's title that shows
// the picture the player presents, fitted by the player's layout and centred on black.
//
// Present and Clear run on the player's video thread: they copy under the panel's lock and post
// a repaint to the main thread. Everything else is main thread only. The main window owns the
// panel (as a child widget) and stops the player, with wait, before the panel goes.
#pragma once

#include <mutex>

#include <QImage>
#include <QWidget>

#include "media/MediaEngine.h"

class TDisplayPanel : public QWidget, public TPlayerSurface {
    Q_OBJECT
public:
    explicit TDisplayPanel(QWidget* parent = nullptr);

    void Present(const TFastBMP& picture, const TLayout& layout) override;
    void Clear() override;

    // A copy of the picture presented last (null once cleared); any thread.
    QImage Picture() const;
    // Where that picture lands in the panel for the given layout (empty for a null picture).
    static QRect PictureArea(QSize panel, QSize picture, const TLayout& layout);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RepaintLater();

    mutable std::mutex lock_;
    QImage picture_; // guarded by lock_
    TLayout layout_; // guarded by lock_
};
