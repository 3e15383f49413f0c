// The editors' layer list: one 46-pixel card per layer of the list, in list order (the top row is
// the top-most layer), with its eye, its kind's icon and what it shows (the text, the picture or
// the shape's name). Rows of other kinds than the editor's never look selected. Reads the layers at
// each paint; owns none of them. Main thread only.
#pragma once

#include <QListWidget>

#include "layers/Layer.h"

class TEditorLayerList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 46;

    TEditorLayerList(const TLayerList& layers, TLayerKind kind, QWidget* parent = nullptr);

    // One empty row per layer.
    void Rebuild();
    const TLayerList& Layers() const { return layers_; }
    TLayerKind Kind() const { return kind_; }

signals:
    // A press at `point` (viewport pixels) with `button`, after the list has selected its row.
    void Pressed(QPoint point, Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    const TLayerList& layers_;
    TLayerKind kind_;
};

// The icons of the list: 0, 1, 2 the kinds (text, picture, shape), 3 the open eye, 4 the closed
// one; 25 × 25 pixels each.
QImage LayerListIcon(int index);
