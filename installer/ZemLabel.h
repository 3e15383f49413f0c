// TZemLabel: a one-line label that does not size itself. It fills its rectangle with its
// background colour (unless transparent) and draws its caption from the top left without wrapping,
// ending it with "..." when it is wider than the rectangle. Main thread only.
#pragma once

#include <QColor>
#include <QWidget>

class QFontMetrics;

// `text` as drawn in `width` pixels: whole when it fits, else the longest start that fits with "...".
QString ElideWithDots(const QString& text, const QFontMetrics& metrics, int width);

class TZemLabel : public QWidget {
    Q_OBJECT
public:
    explicit TZemLabel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    void setBackground(const QColor& colour) {
        background_ = colour;
        update();
    }
    void setTransparent(bool transparent) {
        transparent_ = transparent;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    QColor background_{Qt::white};
    bool transparent_ = false;
};
