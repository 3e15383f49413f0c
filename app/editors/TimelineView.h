// The timeline's paint box: as wide as the video's timeline, inside a horizontally scrolled box;
// it paints the scene it was last given and reports the mouse in timeline columns. Main thread only.
#pragma once

#include <QWidget>

#include "editors/TimelinePainter.h"

class TTimelineView : public QWidget {
    Q_OBJECT
public:
    explicit TTimelineView(QWidget* parent = nullptr);

    // Takes `scene` (its Width sizes the box) and repaints.
    void SetScene(TTimelineScene scene);
    // Nothing loaded: a black box `width` wide, nothing painted on it.
    void Clear(int width);
    bool Empty() const { return empty_; }
    const TTimelineScene& Scene() const { return scene_; }

signals:
    void MouseDown(QPoint point, Qt::KeyboardModifiers modifiers);
    void MouseMove(QPoint point, Qt::KeyboardModifiers modifiers);
    void MouseUp(QPoint point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TTimelineScene scene_;
    // The ruler is drawn again only when the scroll position reaches another unit.
    QImage ruler_;
    int rulerFirstUnit_ = -1;
    bool empty_ = true; // nothing loaded: the box stays black
};
