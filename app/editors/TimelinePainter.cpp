/*
 * Builds the ruler bitmap and paints a timeline scene over it. TimelineRuler draws 23 units of
 * kUnitPixels each, numbered from RulerFirstUnit(scrollPos). PaintTimeline places that bitmap at
 * RulerColumn(scrollPos), so only the stretch near the visible part is ever drawn. It then blacks
 * out both margins, redraws the last axis number whole, and adds the margin lines, the playhead
 * and the key diamonds. The ruler passed in must be built for the scene's scroll position and
 * height, or the numbers land on the wrong columns.
 */
#include "editors/TimelinePainter.h"

#include <algorithm>
#include <climits>

#include <QPainter>
#include <QPolygon>

#include "editors/TimelineMath.h"

using namespace EditorTimeline;

namespace {

constexpr int kRulerUnits = 23;
constexpr int kScaleRow = 26;
constexpr int kNumberTop = 18;

// Where a unit's number starts: at its column for 0, centred on it after; never past `rightEdge`.
int NumberLeft(const QPainter& painter, int column, int number, int rightEdge) {
    const int width = painter.fontMetrics().horizontalAdvance(QString::number(number));
    return number < 1 ? column : std::min(column - width / 2, rightEdge - width);
}

void DrawUnitNumber(QPainter& painter, int column, int number, int rightEdge = INT_MAX) {
    painter.setPen(QColor(0, 200, 0));
    painter.drawText(NumberLeft(painter, column, number, rightEdge),
                     kNumberTop + painter.fontMetrics().ascent(), QString::number(number));
}

void DrawUnit(QPainter& painter, int left, int number) {
    painter.setPen(QColor(0, 70, 0));
    for (int tick = 0; tick < 10; ++tick) {
        // Ten ticks 5 pixels apart, from row 0 to row 13; the next unit's first tick closes this
        // one.
        painter.drawLine(left + 5 * tick, 0, left + 5 * tick, 13);
    }
    painter.drawLine(left, 13, left + kUnitPixels, 13);
    painter.setPen(QColor(0, 100, 0));
    painter.drawLine(left, 15, left + kUnitPixels, 15);
    painter.setPen(QColor(0, 200, 0));
    painter.drawLine(left, 14, left + kUnitPixels, 14);

    const int r = kScaleRow;
    painter.setPen(QColor(0, 100, 0));
    painter.drawLine(left, r + 20, left + kUnitPixels, r + 20);
    painter.drawLine(left, r + 5, left, r + 35);
    // 25 is left out here because the half-unit mark at 25 is drawn longer below.
    for (int minor : {5, 10, 15, 20, 30, 35, 40, 45}) {
        painter.drawLine(left + minor, r + 15, left + minor, r + 25);
    }
    painter.drawLine(left + 25, r + 10, left + 25, r + 30);

    DrawUnitNumber(painter, left, number);
}

} // namespace

int RulerFirstUnit(int scrollPos) {
    const int first = scrollPos / kUnitPixels;
    // The ruler starts one unit before the first visible one, so the unit cut by the left edge is
    // drawn too. Example with 50-pixel units: scrollPos 120 gives 2 - 1 = 1, and scrollPos 30
    // gives 0.
    return first > 0 ? first - 1 : first;
}

int RulerColumn(int scrollPos) {
    // The paint box's left is −scrollPos; the remainder keeps the dividend's sign.
    const int remainder = (-scrollPos) % kUnitPixels;
    // The `> 49` test matches RulerFirstUnit's `first > 0`, so the one-unit step back is taken
    // exactly when a unit is prepended. Example: scrollPos 120 gives remainder -20, so the column
    // is 120 - 20 + kMargin - 50 = 50 + kMargin, which is where unit 1 stands.
    return scrollPos + remainder + kMargin - (scrollPos > 49 ? kUnitPixels : 0);
}

QImage TimelineRuler(int scrollPos, int height) {
    QImage ruler(kRulerWidth, height, QImage::Format_RGB32);
    ruler.fill(Qt::black);
    QPainter painter(&ruler);
    const int first = RulerFirstUnit(scrollPos);
    for (int unit = 0; unit < kRulerUnits; ++unit) {
        DrawUnit(painter, kUnitPixels * unit, first + unit);
    }
    return ruler;
}

void PaintTimeline(QPainter& painter, const TTimelineScene& scene, const QImage& ruler) {
    const int w = scene.Width;
    const int h = scene.Height;
    painter.fillRect(0, 0, w, h, Qt::black);
    painter.drawImage(RulerColumn(scene.ScrollPos), 0, ruler);
    painter.fillRect(0, 0, kMargin, h, Qt::black);
    painter.fillRect(w - kMargin, 0, kMargin, h, Qt::black);

    // The axis's last number stands on the right margin, which was just blacked out: it is drawn
    // again, whole, and kept inside the timeline.
    const int lastUnit = (w - 2 * kMargin) / kUnitPixels;
    const int lastColumn = kMargin + kUnitPixels * lastUnit;
    painter.setFont(QFont()); // the ruler's own
    // Blacks out the number's box at its clamped place before redrawing, so no part of the ruler's
    // copy of the number shows through around it.
    painter.fillRect(NumberLeft(painter, lastColumn, lastUnit, w), kNumberTop,
                     painter.fontMetrics().horizontalAdvance(QString::number(lastUnit)),
                     painter.fontMetrics().height(), Qt::black);
    DrawUnitNumber(painter, lastColumn, lastUnit, w);

    painter.setPen(QColor(0, 100, 0));
    painter.drawLine(kMargin, 0, kMargin, h);
    painter.drawLine(w - kMargin - 1, 0, w - kMargin - 1, h);

    const int x = scene.PlayheadX;
    painter.setPen(QColor(255, 0, 0));
    painter.drawLine(x, 3, x, h);
    painter.setPen(QColor(180, 180, 180));
    painter.setBrush(Qt::black);
    // The playhead's handle is two triangles meeting on the line: a black right half and a grey
    // left half.
    painter.drawPolygon(QPolygon({QPoint(x, 3), QPoint(x + 5, 0), QPoint(x, 13)}));
    painter.setBrush(QColor(100, 100, 100));
    painter.drawPolygon(QPolygon({QPoint(x, 3), QPoint(x - 5, 0), QPoint(x, 13)}));

    for (const TKeyMarker& marker : scene.Markers) {
        const int k = marker.Column;
        painter.setBrush(marker.Selected ? QColor(255, 255, 255) : QColor(0, 255, 0));
        // Each diamond is 16 pixels wide and 16 tall, centred on (Column, 46). It is filled white
        // when selected and green otherwise.
        painter.drawPolygon(QPolygon({QPoint(k, 38), QPoint(k + 8, 46), QPoint(k, 54), QPoint(k - 8, 46)}));
    }
}
