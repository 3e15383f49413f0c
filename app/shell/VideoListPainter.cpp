#include "shell/VideoListPainter.h"

#include <algorithm>

#include <QPainter>

#include "shell/ListGeometry.h"
#include "shell/MainArtwork.h"

namespace {

constexpr int kTextLeft = 110;
constexpr int kNameRight = 390;
constexpr int kMoreLeft = 350;
const QColor kSelectedText(0, 0, 0);
const QColor kNormalText(80, 80, 80);

// A read-only view onto a record's thumbnail; valid while the record lives.
QImage ThumbnailImage(const TFastBMP& thumbnail) {
    if (thumbnail.IsEmpty()) {
        return {};
    }
    return QImage(thumbnail.Row(0), thumbnail.Width(), thumbnail.Height(), thumbnail.Stride(),
                  thumbnail.BytesPerPixel() == 4 ? QImage::Format_ARGB32 : QImage::Format_BGR888);
}

// Text with its top-left corner at (x, y), as the row layout gives its positions.
void DrawTextAt(QPainter& painter, int x, int y, const QString& text) {
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
}

void DrawRow(QPainter& painter, const TList_item& item, int y, const TListArtwork& artwork) {
    painter.drawImage(0, y, item.Selected ? artwork.SelectedRow : artwork.NormalRow);
    painter.setPen(item.Selected ? kSelectedText : kNormalText);
    painter.drawImage(2, y + 2, ThumbnailImage(item.Thumbnail));

    const QRect nameRect(QPoint(kTextLeft, y + 10), QPoint(kNameRight, y + 28));
    const QString name = painter.fontMetrics().elidedText(item.ShortName, Qt::ElideRight, nameRect.width());
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);
    DrawTextAt(painter, kTextLeft, y + 25, QStringLiteral("File Size: ") + item.FileSizeText);
    DrawTextAt(painter, kTextLeft, y + 40,
               QStringLiteral("Resolution: %1x%2").arg(item.Width).arg(item.Height));
    DrawTextAt(painter, kTextLeft, y + 55, QStringLiteral("Duration: ") + item.DurationText);

    QFont underlined = painter.font();
    underlined.setUnderline(true);
    painter.save();
    painter.setFont(underlined);
    DrawTextAt(painter, kMoreLeft, y + 55, QStringLiteral("More..."));
    painter.restore();
}

} // namespace

TListArtwork MakeListArtwork(const QImage& windowBackground, int listTop) {
    return {windowBackground.copy(0, listTop, ListGeometry::kBitmapWidth, ListGeometry::kAreaHeight),
            ListRowPicture(false), ListRowPicture(true), ListShading()};
}

QImage PaintVideoList(const TVideoList& videos, int offset, const TListArtwork& artwork) {
    QImage image(ListGeometry::kBitmapWidth, ListGeometry::kAreaHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.drawImage(0, 0, artwork.Background);
    if (!videos.empty()) {
        painter.setFont(QFont(QStringLiteral("Tahoma"), 9));
        const int first = ListGeometry::FirstDrawnRecord(offset);
        const int last = std::min<int>(static_cast<int>(videos.size()), first + ListGeometry::kMaxDrawnRows);
        int y = ListGeometry::FirstRowY(offset);
        for (int index = first; index < last; ++index, y += ListGeometry::kRowHeight) {
            DrawRow(painter, *videos[index], y, artwork);
        }
    }
    painter.end();
    ApplyShading(image, artwork.Shading);
    return image;
}

void ApplyShading(QImage& image, const QImage& shading) {
    const QImage grey = shading.convertToFormat(QImage::Format_Grayscale8);
    const int width = std::min(image.width(), grey.width());
    const int height = std::min(image.height(), grey.height());
    for (int y = 0; y < height; ++y) {
        auto* pixels = reinterpret_cast<uchar*>(image.scanLine(y));
        const uchar* levels = grey.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            for (int byte = 0; byte < 3; ++byte) { // B, G, R; alpha stays
                uchar& value = pixels[x * 4 + byte];
                value = static_cast<uchar>(value * levels[x] / 256);
            }
        }
    }
}
