/*
 * Shows the layer list as fixed-height cards that a custom delegate paints directly from the
 * borrowed layers. Items hold no data; each row number indexes the layer list, so Rebuild must run
 * whenever the layer count changes. Icons for the kinds and the eye are drawn once into a static
 * table. Presses are forwarded as a signal after the base widget has updated the selection.
 */
#include "editors/EditorLayerList.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "layers/ImageLayer.h"
#include "layers/SignLayer.h"
#include "layers/TextLayer.h"

namespace {

constexpr int kIconSize = 25;

QImage KindIcon(const QString& letter, QColor colour) {
    // A premultiplied image cleared to transparent, so only the rounded square and the letter
    // show.
    QImage icon(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(140));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 22, 22), 4, 4);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(icon.rect(), Qt::AlignCenter, letter);
    return icon;
}

QImage EyeIcon(bool open) {
    QImage icon(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    // The open eye is white with a dark pupil; the closed one is grey with a diagonal stroke.
    painter.setBrush(open ? QColor(255, 255, 255) : QColor(200, 200, 200));
    painter.drawEllipse(QRectF(2.5, 7.5, 20, 10));
    if (open) {
        painter.setBrush(QColor(30, 30, 30));
        painter.drawEllipse(QPointF(12.5, 12.5), 3.5, 3.5);
    } else {
        painter.drawLine(QPointF(4, 21), QPointF(21, 4));
    }
    return icon;
}

QString ShapeName(int32_t shapeKind) {
    // Shape kinds outside 0 to 3 give an empty name, so the card shows no text.
    switch (shapeKind) {
    case 0:
        return QStringLiteral("Line segment");
    case 1:
        return QStringLiteral("Curve");
    case 2:
        return QStringLiteral("Rectangle");
    case 3:
        return QStringLiteral("Circle");
    default:
        return QString();
    }
}

class TLayerCardDelegate : public QStyledItemDelegate {
public:
    explicit TLayerCardDelegate(TEditorLayerList& list) : QStyledItemDelegate(&list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Every card spans the viewport width at the fixed row height, matching the uniform item
        // sizes set on the list.
        return {list_.viewport()->width(), TEditorLayerList::kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        // Rows past the end of the layer list, as when the list changes before Rebuild, are
        // skipped.
        if (row < 0 || row >= static_cast<int>(list_.Layers().size())) {
            return;
        }
        const TLayer& layer = *list_.Layers()[row];
        const QRect r = option.rect;
        // A selected row of another kind paints as unselected.
        const bool selected = (option.state & QStyle::State_Selected) && layer.Kind == list_.Kind();
        painter->save();
        painter->fillRect(r, selected ? QColor(0, 0, 255) : QColor(235, 235, 235));
        painter->setBrush(Qt::white);
        painter->setPen(QColor(188, 188, 188));
        painter->drawRect(r.adjusted(5, 5, -6, -6));
        painter->setPen(QColor(150, 30, 0));
        painter->drawRect(r.adjusted(6, 6, -7, -7));
        painter->setPen(QColor(220, 220, 220));
        painter->drawLine(r.left() + 61, r.top() + 7, r.left() + 61, r.top() + 39);
        // Indices 3 and 4 are the open and closed eye; the kind's own value indexes icons 0 to 2.
        painter->drawImage(r.left() + 9, r.top() + 10, LayerListIcon(layer.Visible ? 3 : 4));
        painter->drawImage(r.left() + 35, r.top() + 10, LayerListIcon(layer.Kind));
        PaintContent(*painter, layer, r);
        painter->restore();
    }

private:
    static void PaintContent(QPainter& painter, const TLayer& layer, const QRect& r) {
        painter.setPen(Qt::black);
        if (const auto* text = dynamic_cast<const TTextLayer*>(&layer)) {
            const QRect box(QPoint(r.left() + 64, r.top() + 15), QPoint(r.right() - 11, r.bottom() - 16));
            // Text lines are joined by spaces and elided to fit on one line of the card.
            const QString shown = text->Lines.join(QLatin1Char(' '));
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(shown, Qt::ElideRight, box.width()));
        } else if (const auto* image = dynamic_cast<const TImageLayer*>(&layer)) {
            if (!image->Picture.IsEmpty()) {
                TFastBMP picture = image->Picture;
                painter.drawImage(
                    QRect(QPoint(r.left() + 96, r.top() + 9), QPoint(r.left() + 124, r.bottom() - 9)),
                    picture.AsQImage());
            }
        } else if (const auto* shape = dynamic_cast<const TSignLayer*>(&layer)) {
            const QRect box(QPoint(r.left() + 64, r.top() + 14), QPoint(r.right() - 11, r.bottom() - 14));
            painter.drawText(
                box, Qt::AlignLeft | Qt::AlignVCenter,
                painter.fontMetrics().elidedText(ShapeName(shape->ShapeKind), Qt::ElideRight, box.width()));
        }
    }

    TEditorLayerList& list_;
};

} // namespace

QImage LayerListIcon(int index) {
    static const QImage icons[] = {KindIcon(QStringLiteral("T"), QColor(40, 110, 200)),
                                   KindIcon(QStringLiteral("P"), QColor(40, 150, 70)),
                                   KindIcon(QStringLiteral("S"), QColor(200, 110, 30)), EyeIcon(true),
                                   EyeIcon(false)};
    // The table is built on first use; any index outside 0 to 4 gives a null image.
    return index >= 0 && index < 5 ? icons[index] : QImage();
}

TEditorLayerList::TEditorLayerList(const TLayerList& layers, TLayerKind kind, QWidget* parent)
    : QListWidget(parent), layers_(layers), kind_(kind) {
    setItemDelegate(new TLayerCardDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setUniformItemSizes(true);
}

void TEditorLayerList::Rebuild() {
    // Signals are blocked so clearing and refilling the rows does not emit selection changes.
    const QSignalBlocker blocker(this);
    clear();
    for (size_t i = 0; i < layers_.size(); ++i) {
        addItem(QString());
    }
}

void TEditorLayerList::mousePressEvent(QMouseEvent* event) {
    // The base class runs first, so the row is already selected when Pressed is emitted.
    QListWidget::mousePressEvent(event);
    emit Pressed(event->position().toPoint(), event->button());
}
