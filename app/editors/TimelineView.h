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
    bool empty_ = true; // nothing loaded: the box stays black
};
