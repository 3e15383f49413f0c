// The editors' display: a picture scaled to fit and centred on black, nearest-neighbour, and the
// mouse reported in the picture's own pixels with the button that acted. A note (lines of text at
// display positions) can be written over the picture until the next picture replaces it. Main
// thread only; the widget keeps its own copy of the picture.
#pragma once

#include <QImage>
#include <QWidget>

#include "editors/DisplayMapping.h"

class TEditorDisplay : public QWidget {
    Q_OBJECT
public:
    // A line of a note; At is its top left on the display.
    struct TNoteLine {
        QString Text;
        QPoint At;
        QColor Color;
    };

    explicit TEditorDisplay(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    TDisplayMapping Mapping() const { return TDisplayMapping(picture_.size(), size()); }
    // A widget point in picture pixels, rounded.
    QPoint ToPicture(QPointF widgetPoint) const { return Mapping().ToFrame(widgetPoint); }
    // Written in bold 12-point type over the picture; the next SetPicture removes it.
    void ShowNote(QList<TNoteLine> lines);
    const QList<TNoteLine>& Note() const { return note_; }

signals:
    void MouseDown(QPoint picturePoint, Qt::KeyboardModifiers modifiers, Qt::MouseButton button);
    void MouseMove(QPoint picturePoint, Qt::KeyboardModifiers modifiers);
    void MouseUp(QPoint picturePoint, Qt::KeyboardModifiers modifiers, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    QList<TNoteLine> note_;
};
